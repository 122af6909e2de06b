#pragma once
// Small archives and payloads made on the spot, and a folder's whole state (names, kinds, bytes,
// link targets) to prove a failed run changed nothing and left no temporary file.
#include "patcher/PatchPayload.h"
#include "patcher/PayloadArchive.h"
#include "tools/patchpack/PayloadBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace patchtest
{

inline std::vector<unsigned char> bytesOf(const std::string& text)
{
    return {text.begin(), text.end()};
}

inline patchpack::PayloadFile file(const std::string& name, const std::string& text)
{
    return {name, bytesOf(text)};
}

inline patchpack::PayloadFile folder(const std::string& name)
{
    return {name, {}, (040755u << 16) | 0x10u};
}

inline patchpack::PayloadFile symbolicLink(const std::string& name, const std::string& target)
{
    return {name, bytesOf(target), 0120777u << 16};
}

inline std::vector<unsigned char> zipOf(const std::vector<patchpack::PayloadFile>& files)
{
    std::vector<unsigned char> archive;
    std::string error;
    EXPECT_TRUE(patchpack::buildArchive(files, archive, error)) << error;
    return archive;
}

inline std::vector<unsigned char> payloadOf(const std::vector<patchpack::PayloadFile>& files,
                                            bool endMarker = false)
{
    std::vector<unsigned char> payload;
    const patcher::PatchStatus status = patcher::PatchPayload::pack(zipOf(files), endMarker, payload);
    EXPECT_TRUE(status.ok()) << status.detail;
    return payload;
}

// Replaces every occurrence of one byte sequence in the archive (names sit in two headers).
inline void replaceAll(std::vector<unsigned char>& bytes, const std::string& from, const std::string& to)
{
    ASSERT_EQ(from.size(), to.size());
    const std::vector<unsigned char> pattern = bytesOf(from);
    const std::vector<unsigned char> replacement = bytesOf(to);
    for (auto at = bytes.begin();
         (at = std::search(at, bytes.end(), pattern.begin(), pattern.end())) != bytes.end();)
        at = std::copy(replacement.begin(), replacement.end(), at);
}

inline void writeText(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every name below the folder with its kind and content: "file:<bytes>", "folder", "link:<target>".
inline std::map<std::string, std::string> snapshot(const std::string& root)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> state;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
    {
        const std::string name = fs::relative(it->path(), root).string();
        if (it->is_symlink())
            state[name] = "link:" + fs::read_symlink(it->path()).string();
        else if (it->is_directory())
            state[name] = "folder";
        else
            state[name] = "file:" + readText(it->path().string());
    }
    return state;
}

} // namespace patchtest
