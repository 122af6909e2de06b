#pragma once
// Helpers shared by the property tests: a one-line description of a whole tree, so that two trees can
// be compared and a mismatch shows where, and a temporary data folder that is the current folder.
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/property/PropertyVector.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace Tovan2::test
{

// kind:type:name[=text] for values, children in braces in order.
inline std::string describeTree(const AbstractProperty& entry)
{
    std::string text = std::to_string(entry.getKind()) + ":" + entry.getType() + ":" + entry.getName();
    if (auto* value = dynamic_cast<const PropertyValue*>(&entry))
        return text + "=" + value->getText();
    const ROVodiru<PropertyPtr>* children = nullptr;
    if (auto* node = dynamic_cast<const PropertyNode*>(&entry))
        children = &node->getChildren();
    else if (auto* vector = dynamic_cast<const PropertyVector*>(&entry))
        children = &vector->getElements();
    text += "{";
    if (children)
        for (const PropertyPtr& child : *children)
            text += describeTree(*child) + ";";
    return text + "}";
}

// Makes a fresh folder the current (data) folder for one test and removes it afterwards.
class TempDataFolder : public testing::Test
{
protected:
    void SetUp() override
    {
        setenv("LARKSPUR_HEADLESS", "1", 1);
        m_previous = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "property-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        std::filesystem::current_path(m_folder);
        m_folder = std::filesystem::current_path();
    }

    void TearDown() override
    {
        std::filesystem::current_path(m_previous);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    static void writeFile(const std::string& name, const std::string& bytes)
    {
        std::ofstream out(name, std::ios::binary);
        out << bytes;
    }

    static std::string readFile(const std::string& name)
    {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::filesystem::path m_previous;
    std::filesystem::path m_folder;
};

} // namespace Tovan2::test
