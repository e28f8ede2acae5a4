#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/graphics/Graphic.h"
#include "engine/motion/Movement.h"
#include "game/data/XmlLoader.h"
#include "game/screens/PlayScreen.h"
#include "game/world/Level.h"
#include "support/GlContext.h"

// Pirate ships make their textures as they are read.
using ShippedLevels = GlContextTest;

// A wave rising under something that floats can cover it for a while: drawn behind the sea,
// it would vanish inside the wave.
TEST_F(ShippedLevels, WhatFloatsIsDrawnInFrontOfTheSea)
{
    int floating = 0;
    for (const auto& entry : std::filesystem::directory_iterator("res/lvl")) {
        if (entry.path().extension() != ".tid")
            continue;
        const std::string file = entry.path().string();
        testing::internal::CaptureStdout();
        XmlLoader::load(file);
        testing::internal::GetCapturedStdout();
        for (TidalGameObject* actor : Level::getInstance()->getActors()) {
            const Movement* movement = actor->getMovement();
            if (!movement || movement->getClassName() != "FloatMovement" || !actor->getGraphic())
                continue;
            ++floating;
            EXPECT_GT(actor->getGraphic()->getProperties().getDepth(), PlayScreen::seaDepth)
                << file << ": the " << actor->getClassName() << " " << actor->getId();
        }
        Level::destroy();
    }
    EXPECT_GT(floating, 0) << "the shipped levels have floating actors";
}
