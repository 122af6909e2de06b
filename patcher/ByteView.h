#pragma once
// A read-only run of bytes owned by someone else (a payload in the program's data, a test's buffer).
#include <cstddef>
#include <vector>

namespace patcher
{

struct ByteView
{
    const unsigned char* data = nullptr;
    std::size_t size = 0;

    ByteView() = default;
    ByteView(const unsigned char* bytes, std::size_t count) : data(bytes), size(count) {}
    ByteView(const std::vector<unsigned char>& bytes) : data(bytes.data()), size(bytes.size()) {}
    bool empty() const { return size == 0; }
};

} // namespace patcher
