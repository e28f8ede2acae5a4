#pragma once

#include <string>
#include <vector>

// Where each element of an XML file starts, in document order: the DOM keeps no line
// numbers, so the file is read a second time by an event parser that does. The parser
// refuses external entities and keeps to a level's budget, as the game's reader does; a file
// the game refuses is never read here (see LevelCheck).
class ElementLines {
public:
    // False when the file does not parse; `errorLine` and `errorText` say where and why.
    bool read(const std::string& path);
    // The line of the element with that document-order index, or 0 when unknown.
    int lineOf(size_t index) const { return index < lines.size() ? lines[index] : 0; }
    int getErrorLine() const { return errorLine; }
    const std::string& getErrorText() const { return errorText; }

private:
    std::vector<int> lines;
    int errorLine = 0;
    std::string errorText;
};
