#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/Graphic.h"
#include "engine/graphics/TextPicture.h"
#include "game/screens/Menu.h"
#include "game/voice/Microphone.h"
#include "game/world/TidalGameObject.h"
#include "game/world/VoiceMeter.h"

// The options page of the menu: the microphone, its gain, the volume and the display, each
// changed with Left and Right and taken at once, and kept in the settings file. Under the
// scroll the tutorial's meter shows what the microphone hears, so that the gain can be set
// by singing.
class OptionsPage : public Menu {
public:
    static constexpr float gainStepDb = 3;
    static constexpr float volumeStepDb = 3;

    // `back` is the line that leaves the page.
    explicit OptionsPage(const MenuItem& back);
    void update(uint32_t ticks) override;
    void shown() override;
    void hidden() override;

    void stepDevice(int step);
    void stepGain(int step);
    void stepVolume(int step);
    void toggleDisplay();

    // The inputs to choose from, the system's default ("") first, and the one in use.
    const std::vector<std::string>& getDevices() const { return devices; }
    int getDeviceIndex() const { return deviceIndex; }
    // What went wrong last (a device that did not open), in the page's words; a blank when nothing did.
    const std::string& getStatus() const { return status.getText(); }
    const VoiceMeter& getMeter() const { return meter; }
    bool isListening() const { return listening; }

    // The lines' texts.
    static std::string deviceLine(const std::string& device);
    static std::string gainLine(float db);
    static std::string volumeLine(float db);
    static std::string displayLine(bool fullScreen, bool startedFullScreen);

private:
    void relabel();
    void kept();
    void listDevices();

    Microphone microphone;
    VoiceMeter meter;
    TextPicture status;
    Graphic statusGraphic;
    TidalGameObject statusLine;
    std::vector<std::string> devices;
    int deviceIndex = 0;
    bool listening = false;
    // The display is chosen when the window opens: a change waits for the next start.
    bool startedFullScreen;
};
