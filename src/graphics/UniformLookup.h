#pragma once
// UniformLookup: where a draw finds the uniform locations of the program its caller has bound.
// The renderer's shader programs answer from their per-program cache; tests answer from a
// plain GL program. A lookup never binds a program, and -1 means the program lacks the name
// (GL ignores a uniform set at -1).
#include <string>

class UniformLookup
{
public:
    virtual int GetUniformLocation(const std::string& name) = 0; // -1 when undeclared

protected:
    ~UniformLookup() = default;
};
