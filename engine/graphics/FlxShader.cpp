#include "graphics/FlxShader.h"

#include <sstream>

#include "core/Log.h"
#include "graphics/gl/GlDevice.h"

namespace {
// The engine writes the #version line and the declarations itself; a source that carries its own
// #version line or a "#pragma header" marker has them dropped so that it still compiles.
std::string fragmentBody(const std::string& src)
{
    std::istringstream in(src);
    std::string line, out;
    while (std::getline(in, line)) {
        size_t first = line.find_first_not_of(" \t");
        std::string_view t = first == std::string::npos ? std::string_view() : std::string_view(line).substr(first);
        if (t.starts_with("#version") || t.starts_with("#pragma header")) {
            out += "\n";  // keeps the line numbers of compiler messages
            continue;
        }
        out += line;
        out += "\n";
    }
    return out;
}
}  // namespace

FlxShader::FlxShader(std::string fragmentSource) : source(std::move(fragmentSource)) {}

FlxShader::~FlxShader()
{
    if (glProgram && programGeneration == gldev::generation()) gldev::deleteProgram(glProgram);
}

void FlxShader::setFloat(const std::string& name, double value)
{
    uniforms[name] = Value{false, {value}};
}

void FlxShader::setFloatArray(const std::string& name, const std::vector<double>& values)
{
    uniforms[name] = Value{false, values};
}

void FlxShader::setInt(const std::string& name, int value)
{
    uniforms[name] = Value{true, {double(value)}};
}

double FlxShader::getFloat(const std::string& name) const
{
    auto it = uniforms.find(name);
    return it == uniforms.end() || it->second.values.empty() ? 0 : it->second.values[0];
}

int FlxShader::getInt(const std::string& name) const
{
    return int(getFloat(name));
}

std::vector<double> FlxShader::getFloatArray(const std::string& name) const
{
    auto it = uniforms.find(name);
    return it == uniforms.end() ? std::vector<double>{} : it->second.values;
}

bool FlxShader::compile()
{
    return program() != 0;
}

unsigned FlxShader::program()
{
    if (!gldev::ready()) return 0;
    if (programGeneration != gldev::generation()) {
        // A program from an earlier context is gone with it: build again.
        glProgram = 0;
        triedCompile = false;
        errorText.clear();
    }
    if (glProgram || triedCompile) return glProgram;
    triedCompile = true;
    programGeneration = gldev::generation();
    glProgram = gldev::buildProgram(fragmentBody(source), errorText);
    if (!glProgram) trace("Shader failed to compile: " + errorText);
    return glProgram;
}

void FlxShader::applyUniforms()
{
    if (!glProgram) return;
    for (const auto& [name, v] : uniforms) gldev::setUniform(glProgram, name, v.values, v.isInt);
}
