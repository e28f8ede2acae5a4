#pragma once

#include "game/triggers/TidalTrigger.h"

// Fans out: fires every trigger named by a property whose name starts with "next", in
// byte-wise name order, before its own successor.
class ChainTrigger : public TidalTrigger {
public:
    ChainTrigger() { activity = true; }
    std::string getClassName() const override { return "ChainTrigger"; }
    void execute() override;
};
