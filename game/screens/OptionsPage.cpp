/*
 * Builds a menu of four adjustable lines and a way back, and passes each step on to the sound
 * system, the settings and the labels. A line's callback reaches a step method, which computes a
 * new value, applies it, stores it and ends in kept(), which saves the file and redraws the texts.
 * Opening the page lists the devices afresh and starts recording; hiding it undoes the recording
 * and the meter's textures. Without a sound system the labels fall back on the stored settings,
 * and only the display line can still be changed.
 */
#include "game/screens/OptionsPage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Console.h"
#include "engine/core/GameManager.h"
#include "engine/core/Settings.h"
#include "engine/sound/audio/Device.h"
#include "engine/sound/audio/System.h"
#include "engine/sound/audio/VoiceConditioner.h"

namespace {

const Color statusInk(0.55f, 0.12f, 0.08f, 1);
constexpr int lineSize = 25;
constexpr float spacing = 40;
// The longest device name that stands on the scroll beside "Micro : ".
constexpr std::size_t longestName = 24;
// The meter, half the tutorial's size, stands centred under the scroll, its rail on the sea.
constexpr float meterScale = 0.5f;
constexpr float meterDx = -84;
constexpr float meterDy = -410;

// These values are item indexes in relabel(), so their order must match the callbacks added in the
// constructor.
enum Line { DeviceLine, GainLine, VolumeLine, DisplayLine };

// May be null, which is why callers test the result before using it.
audio::System* sound()
{
    return GameManager::getSoundSystem();
}

// One step along the line's setting; the setting is kept in the file at once.
template <void (OptionsPage::*change)(int)>
void stepOf(int step, void* page)
{
    (static_cast<OptionsPage*>(page)->*change)(step);
}

void flipDisplay(int, void* page)
{
    static_cast<OptionsPage*>(page)->toggleDisplay();
}

std::string decibels(float db)
{
    char text[32];
    std::snprintf(text, sizeof text, "%+.0f dB", double(db));
    // A small negative value would print as "-0 dB", so whatever rounds to zero gets a plain text
    // without a sign: -0.4 gives "0 dB", 2.6 gives "+3 dB".
    return std::lround(db) == 0 ? "0 dB" : text;
}

} // namespace

OptionsPage::OptionsPage(const MenuItem& back)
    : Menu(spacing, -40, 50),
      status("./res/fonts/4990810_.ttf", " ", 18, TextPicture::Blended, statusInk, 0, 0, Color()),
      statusGraphic({}, GraphicProperties(), nullptr), startedFullScreen(Settings::current().fullScreen())
{
    // In the order of the Line enum; a callback out of place would change one setting under
    // another one's label.
    const MenuItem::Adjust adjusts[] = {stepOf<&OptionsPage::stepDevice>, stepOf<&OptionsPage::stepGain>,
                              stepOf<&OptionsPage::stepVolume>, flipDisplay};
    for (MenuItem::Adjust a : adjusts) {
        // The text is a blank for now: relabel() fills it in at the end of the constructor.
        MenuItem line(" ", lineSize, false, nullptr);
        line.setAdjust(a, this);
        addItem(line);
    }
    addItem(back);
    statusGraphic.addPicture(&status);
    statusLine.setGraphic(&statusGraphic);
    statusLine.setPosition(Position(0, 0));
    meter.getGraphic()->getProperties().setScale(meterScale, meterScale);
    // Must come before relabel(), which indexes the device list and needs at least one entry
    // there.
    listDevices();
    relabel();
}

std::string OptionsPage::deviceLine(const std::string& device)
{
    // The literal is split after \xe9 because a hex escape takes in every hex digit that follows,
    // and the f of "faut" is one.
    std::string name = device.empty() ? "par d\xe9" "faut" : Console::toLatin1(device);
    // A name of 30 characters keeps its first 21 and gains three dots, 24 in all.
    if (name.size() > longestName)
        name = name.substr(0, longestName - 3) + "...";
    return "Micro : " + name;
}

std::string OptionsPage::gainLine(float db)
{
    return "Gain du micro : " + decibels(db);
}

std::string OptionsPage::volumeLine(float db)
{
    return "Volume : " + (db <= audio::System::lowestVolumeDb ? std::string("coup\xe9") : decibels(db));
}

std::string OptionsPage::displayLine(bool fullScreen, bool startedFull)
{
    // While the setting equals the mode at the start, the line names that mode; otherwise it
    // announces the next start. Flipping twice brings the first text back.
    if (fullScreen == startedFull)
        return fullScreen ? "Affichage : plein \xe9" "cran" : "Affichage : fen\xea" "tre";
    return fullScreen ? "Plein \xe9" "cran au prochain lancement" : "Fen\xea" "tre au prochain lancement";
}

// The system's inputs as they are now: a microphone may have come or gone since last time.
void OptionsPage::listDevices()
{
    const std::string inUse = sound() ? sound()->getMicrophone() : "";
    devices = {""};
    if (sound() && sound()->hearsSoundCard())
        for (const std::string& name : audio::listInputDevices())
            devices.push_back(name);
    // A name given on the command line may be part of a device's name, or one not plugged in.
    auto found = std::find(devices.begin(), devices.end(), inUse);
    // A name missing from the list goes in just after the default: {"", A, B} with C in use
    // becomes {"", C, A, B}, index 1. The iterator is taken again from insert, which invalidates
    // the old one.
    if (found == devices.end())
        found = devices.insert(devices.begin() + 1, inUse);
    deviceIndex = static_cast<int>(found - devices.begin());
}

void OptionsPage::relabel()
{
    Settings& settings = Settings::current();
    getItem(DeviceLine)->setText(deviceLine(devices[deviceIndex]));
    getItem(GainLine)->setText(gainLine(sound() ? sound()->getMicGain() : settings.micGainDb()));
    getItem(VolumeLine)->setText(volumeLine(sound() ? sound()->getVolumeDb() : settings.volumeDb()));
    getItem(DisplayLine)->setText(displayLine(settings.fullScreen(), startedFullScreen));
}

// A choice taken: into the file at once, and onto the page.
void OptionsPage::kept()
{
    Settings::current().save();
    status.setText(" ");
    relabel();
}

void OptionsPage::stepDevice(int step)
{
    const int count = static_cast<int>(devices.size());
    // The second modulo keeps the index in range when stepping left: with 3 devices, index 0 and
    // step -1 give -1, then 2, the last one.
    const int next = ((deviceIndex + step) % count + count) % count;
    if (next == deviceIndex || !sound())
        return;
    std::string why;
    // The device is opened before anything is stored, so on failure the index, the label and the
    // settings file keep the old choice and only the status changes.
    if (!sound()->setMicrophone(devices[next], &why)) {
        status.setText("Micro indisponible : " + why);
        return;
    }
    deviceIndex = next;
    Settings::current().setInputDevice(devices[next]);
    kept();
}

void OptionsPage::stepGain(int step)
{
    if (!sound())
        return;
    // The largest whole number of steps within the limit, so that the ends stay on the 3 dB grid:
    // a limit of 20 would give 18.
    const float largest = std::floor(audio::VoiceConditioner::largestGainDb / gainStepDb) * gainStepDb;
    const float db = std::clamp(sound()->getMicGain() + step * gainStepDb, -largest, largest);
    sound()->setMicGain(db);
    Settings::current().setMicGainDb(db);
    kept();
}

void OptionsPage::stepVolume(int step)
{
    if (!sound())
        return;
    const float db = std::clamp(sound()->getVolumeDb() + step * volumeStepDb, audio::System::lowestVolumeDb, 0.0f);
    sound()->setVolumeDb(db);
    Settings::current().setVolumeDb(db);
    kept();
}

void OptionsPage::toggleDisplay()
{
    // Only the stored setting changes here, so this works without a sound system.
    Settings& settings = Settings::current();
    settings.setFullScreen(!settings.fullScreen());
    kept();
}

void OptionsPage::shown()
{
    listDevices();
    status.setText(" ");
    relabel();
    meter.loadTextures();
    microphone.recordStart(100);
    listening = true;
}

void OptionsPage::hidden()
{
    // Makes a second call, or one before shown(), do nothing.
    if (!listening)
        return;
    microphone.recordStop();
    microphone.stop();
    meter.unloadTextures();
    listening = false;
}

void OptionsPage::update(uint32_t ticks)
{
    Menu::update(ticks);
    const Position origin = getPosition() ? *getPosition() : Position();
    if (listening) {
        float magnitude = 0;
        const int bin = microphone.findPeak(10, &magnitude);
        meter.hear(bin, magnitude);
        meter.setPosition(Position(origin.x + meterDx, origin.y + meterDy));
        meter.update(ticks);
    }
    // Rendered only after the text has changed, with the old texture released first.
    if (status.isDirty()) {
        status.unloadTexture();
        status.render();
    }
    // Placed below the last line: with five items, 5 × 40 - 22 = 178 under the page's origin.
    statusLine.setPosition(Position(origin.x, origin.y - static_cast<float>(getItems().size()) * spacing + 22));
    statusLine.update(ticks);
}
