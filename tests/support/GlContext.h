#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// An off-screen OpenGL context for code that draws or reads the matrix stack.
// One context serves the whole test program; each test starts from identity matrices
// and the same orthographic projection as the game.
class GlContextTest : public ::testing::Test {
public:
    static constexpr int width = 1024;
    static constexpr int height = 768;

protected:
    void SetUp() override;
    // The current model-view matrix, column-major.
    static std::vector<float> modelView();
    static int matrixDepth();
    // RGBA of one pixel of the frame buffer, bottom-left origin.
    static const unsigned char* pixel(int x, int y);
    // <test program's folder>/artifacts, made if missing; empty when it cannot be found.
    static std::string artifactFolder();
    // Writes the frame buffer as <test program's folder>/artifacts/<name>.png, for a person
    // to look at; returns the path written, or an empty text on failure.
    static std::string savePng(const std::string& name);
};
