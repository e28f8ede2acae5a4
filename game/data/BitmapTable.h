#pragma once

#include <map>
#include <string>

class BitmapPicture;

// A file's images by bitmap id. The pictures are shared by every graphic that names them;
// whoever holds the table for good (the Level) owns them.
using BitmapTable = std::map<std::string, BitmapPicture*>;
