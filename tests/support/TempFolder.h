#pragma once
// Folders for the scope of a test: a fresh temporary folder removed with everything in it, and the
// current folder changed and put back. Tests never write into the user's folders or the source tree,
// and test programs running side by side never share a file.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport
{

// A fresh folder below the system's temporary folder, removed with its content at the end of scope.
class TempFolder
{
public:
    // The folder's name starts with the prefix, so that one left behind names the test that made it.
    explicit TempFolder(const std::string& prefix = "larkspur-test")
    {
        std::error_code error;
        std::filesystem::path base = std::filesystem::temp_directory_path(error);
        if (error)
            base = "/tmp";
        std::string pattern = (base / (prefix + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data()))
        {
            m_error = "cannot make a temporary folder " + pattern + ": " + std::strerror(errno);
            std::fprintf(stderr, "%s\n", m_error.c_str());
            return;
        }
        // The real path: current-folder checks compare with it, and TMPDIR may pass through a link.
        const std::filesystem::path real = std::filesystem::canonical(pattern, error);
        m_path = error ? pattern : real.string();
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Whether the folder exists; when not, path() is empty and error() says why.
    bool made() const { return !m_path.empty(); }
    const std::string& error() const { return m_error; }

    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
    std::string m_error;
};

// Makes a folder the current (data) folder for the scope.
class CurrentFolder
{
public:
    explicit CurrentFolder(const std::string& path) : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(path);
    }
    ~CurrentFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(m_previous, ignored);
    }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::filesystem::path m_previous;
};

} // namespace testsupport
