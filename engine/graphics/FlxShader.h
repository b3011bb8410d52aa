#pragma once

#include <map>
#include <string>
#include <vector>

// A fragment program that sprites can carry. The source is GLSL 330 core; the engine drops any
// #version line of its own and puts this header before it:
//
//   uniform sampler2D bitmap;      // the sprite's texture (premultiplied)
//   in vec2 texCoord;              // texture coordinate of the fragment
//   in vec4 colorMul;              // red, green, blue and alpha multipliers (straight)
//   in vec4 colorOffset;           // colour offsets / 255
//   out vec4 fragColor;
//   vec4 flxTexture(vec2 uv);      // texture at uv with the colour transform applied
//
// and calls its main(). Uniforms are set by name at any time and sent when the program draws;
// a name the program lacks is ignored. Compilation happens at first use with GL; a program that
// fails to compile is traced once and draws as a plain sprite.
class FlxShader
{
public:
    explicit FlxShader(std::string fragmentSource = "");
    virtual ~FlxShader();
    FlxShader(const FlxShader&) = delete;
    FlxShader& operator=(const FlxShader&) = delete;

    const std::string& fragmentSource() const { return source; }

    void setFloat(const std::string& name, double value);
    void setFloatArray(const std::string& name, const std::vector<double>& values);  // vec2..vec4 or float[]
    void setInt(const std::string& name, int value);
    void setBool(const std::string& name, bool value) { setInt(name, value ? 1 : 0); }
    double getFloat(const std::string& name) const;  // 0 when unset
    int getInt(const std::string& name) const;
    std::vector<double> getFloatArray(const std::string& name) const;

    // Compiles now (with GL). False on failure or without GL; `lastError()` holds the log.
    bool compile();
    const std::string& lastError() const { return errorText; }

    // Renderer side: the program, compiled on demand (0 without GL or on failure), and the
    // upload of the uniforms.
    unsigned program();
    void applyUniforms();

private:
    struct Value
    {
        bool isInt = false;
        std::vector<double> values;
    };
    std::string source;
    std::map<std::string, Value> uniforms;
    unsigned glProgram = 0;
    bool triedCompile = false;
    unsigned programGeneration = 0;
    std::string errorText;
};
