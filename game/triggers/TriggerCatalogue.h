#pragma once

#include <string>

class TidalTrigger;

// Builds the trigger of a level file's type name and tells the type name it stores: unknown
// names give a plain TidalTrigger, stored as "TidalTrigger".
TidalTrigger* createTrigger(const std::string& type, std::string& typeName);
