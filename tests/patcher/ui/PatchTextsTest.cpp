// The boxes that end a run: each failure in its own words, with the cause the work reported.
#include "patcher/ui/PatchTexts.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using patcher::PatchAction;
using patcher::PatchFailure;
using patcher::ui::outcomeMessage;

struct MessageCase
{
    PatchAction action;
    PatchFailure failure;
    const char* caption;
    const char* firstLine;
};

TEST(PatchTexts, EachFailureHasItsWordsAndCause)
{
    const MessageCase cases[] = {
        {PatchAction::Install, PatchFailure::NotGameFolder, "错误", "请将本程序放到游戏主目录下运行!"},
        {PatchAction::Install, PatchFailure::PayloadMissing, "错误", "未找到资源!"},
        {PatchAction::Install, PatchFailure::PayloadCorrupt, "错误", "加载资源错误!"},
        {PatchAction::Install, PatchFailure::ArchiveUnreadable, "错误", "打开文件错误"},
        {PatchAction::Uninstall, PatchFailure::EntryUnreadable, "错误", "解压文件错误"},
        {PatchAction::Install, PatchFailure::UnsafeEntry, "错误", "解压文件错误"},
        // A write failure no longer blames a running game: the system's reason follows.
        {PatchAction::Install, PatchFailure::WriteFailed, "汉化失败", "安装失败! 游戏的文件没有改动。"},
        {PatchAction::Uninstall, PatchFailure::WriteFailed, "汉化失败", "卸载失败! 游戏的文件没有改动。"},
    };
    for (const MessageCase& c : cases)
    {
        const auto message = outcomeMessage(c.action, {c.failure, "fonts/body.xml: Read-only file system"});
        EXPECT_EQ(message.caption, c.caption) << c.firstLine;
        EXPECT_EQ(message.text, std::string(c.firstLine) + "\nfonts/body.xml: Read-only file system");
        EXPECT_TRUE(message.error) << c.firstLine;
        EXPECT_EQ(message.buttons, std::vector<std::string>{"确定"}) << c.firstLine;
    }
}

TEST(PatchTexts, FailureWithoutDetailEndsWithItsWords)
{
    EXPECT_EQ(outcomeMessage(PatchAction::Install, {PatchFailure::ArchiveUnreadable, ""}).text, "打开文件错误");
}

TEST(PatchTexts, SuccessCarriesTheCredits)
{
    const auto message = outcomeMessage(PatchAction::Install, {});
    EXPECT_EQ(message.caption, "云雀汉化");
    EXPECT_EQ(message.text, std::string("larkpatch安装成功!\n\n") + patcher::ui::kCredits);
}

} // namespace
