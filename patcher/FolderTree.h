#pragma once
// Folders below the game folder, reached one part at a time from the game folder's descriptor with
// O_NOFOLLOW, so a symbolic link (or a name that changed into one) can never lead outside it.
// Folders it makes are remembered, so a failed run can take them away again.
#include <map>
#include <string>
#include <vector>

namespace patcher
{

std::string errnoText(int error);

class FolderTree
{
public:
    // Takes no ownership of the root descriptor.
    explicit FolderTree(int rootFd) : m_rootFd(rootFd) {}
    ~FolderTree();
    FolderTree(const FolderTree&) = delete;
    FolderTree& operator=(const FolderTree&) = delete;

    // The descriptor of the folder made of the first count parts (the root for none), valid until
    // the next call or the end of this object; -1 with errno set when it cannot be opened (or made,
    // with create). With create the parts must outlive this object: made folders refer to them.
    int open(const std::vector<std::string>& parts, std::size_t count, bool create);

    // Removes the folders this object made, deepest first; only empty ones go. Empty when all went,
    // otherwise which stayed and why.
    std::string removeCreated();

private:
    // A made folder: the first count of the parts it was opened with (no copy per folder).
    struct MadeFolder
    {
        const std::vector<std::string>* parts;
        std::size_t count;
    };

    void closeCached();

    int m_rootFd;
    std::map<std::string, int> m_cache;
    std::vector<MadeFolder> m_created;
};

} // namespace patcher
