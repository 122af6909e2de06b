// datapack: packs the game's data folder into its data archive.
//   datapack [--scrambled] <data folder> <archive>
// The archive inside the folder is left out of itself.
#include "tools/datapack/DataPacker.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    datapack::PackOptions options;
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "--scrambled") == 0)
    {
        options.scrambled = true;
        first = 2;
    }
    if (argc - first != 2)
    {
        std::fprintf(stderr, "usage: datapack [--scrambled] <data folder> <archive>\n");
        return 2;
    }
    const datapack::PackResult result = datapack::packFolder(argv[first], argv[first + 1], options);
    if (!result.ok)
    {
        std::fprintf(stderr, "datapack: %s\n", result.error.c_str());
        return 1;
    }
    std::printf("datapack: %d entries into %s\n", result.entries, argv[first + 1]);
    return 0;
}
