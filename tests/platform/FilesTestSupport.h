#pragma once
// Helpers for tests of file handling.
// SyncLog: while one lives, every fsync of the test program records the real path of what it
// flushed (a file or a folder), so a test can tell what a write made durable. The recording
// fsync sits in FilesTest.cpp and passes every call on to the C library's.
// EnvironmentScope: sets environment variables for one test and puts the old values back.
#include <stdlib.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class SyncLog
{
public:
    SyncLog();
    ~SyncLog();
    SyncLog(const SyncLog&) = delete;
    SyncLog& operator=(const SyncLog&) = delete;

    bool Synced(const std::string& realPath) const; // True when realPath was flushed
    std::vector<std::string> paths;                 // In the order of the calls
};

class EnvironmentScope
{
public:
    EnvironmentScope() = default;
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;

    void Set(const char* name, const std::optional<std::string>& value) // nullopt unsets
    {
        if (std::none_of(saved.begin(), saved.end(), [&](const auto& s) { return s.first == name; }))
        {
            const char* old = std::getenv(name);
            saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        }
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }

    ~EnvironmentScope()
    {
        for (const auto& [name, value] : saved)
        {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved; // Names and their old values
};
