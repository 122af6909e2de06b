#pragma once
// Helpers shared by the property tests: a one-line description of a whole tree, so that two trees can
// be compared and a mismatch shows where, and a temporary data folder that is the current folder.
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/property/PropertyVector.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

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
        ASSERT_TRUE(m_temp.made()) << m_temp.error();
        m_current = std::make_unique<testsupport::CurrentFolder>(m_temp.path());
    }

    void TearDown() override { m_current.reset(); }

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

    testsupport::TempFolder m_temp{"property-test"};
    const std::filesystem::path m_folder = m_temp.path();

private:
    std::unique_ptr<testsupport::CurrentFolder> m_current;
};

} // namespace Tovan2::test
