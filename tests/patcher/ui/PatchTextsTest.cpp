// The boxes that end a run: each failure in its own words, with the cause the work reported.
#include "patcher/ui/PatchTexts.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using patcher::PatchAction;
using patcher::PatchFailure;
using patcher::ui::outcomeMessage;

// One row of the table: the action, how it ended, and the caption and text that must come of it.
// The text leaves the detail out, since the loop adds the same one to each row.
struct MessageCase
{
    PatchAction action;
    PatchFailure failure;
    bool folderChanged;
    const char* caption;
    const char* text; // before the detail
};

// Both the action and the failure choose the words: a failed write opens with 安装失败 or 卸载失败 by
// action and has its own caption, 汉化失败, while the other failures share 错误. The first row is the
// one without a sentence on the folder's state.
TEST(PatchTexts, EachFailureHasItsWordsStateAndCause)
{
    const MessageCase cases[] = {
        {PatchAction::Install, PatchFailure::NotGameFolder, false, "错误", "请将本程序放到游戏主目录下运行!"},
        {PatchAction::Install, PatchFailure::PayloadMissing, false, "错误",
         "未找到资源!\n游戏的文件没有改动。"},
        {PatchAction::Install, PatchFailure::PayloadCorrupt, false, "错误",
         "加载资源错误!\n游戏的文件没有改动。"},
        {PatchAction::Install, PatchFailure::ArchiveUnreadable, false, "错误",
         "打开文件错误\n游戏的文件没有改动。"},
        {PatchAction::Uninstall, PatchFailure::EntryUnreadable, false, "错误",
         "解压文件错误\n游戏的文件没有改动。"},
        {PatchAction::Install, PatchFailure::UnsafeEntry, false, "错误",
         "解压文件错误\n游戏的文件没有改动。"},
        // A write failure names a running game as the likely holder; the system's reason follows.
        {PatchAction::Install, PatchFailure::WriteFailed, false, "汉化失败",
         "安装失败! \n请确认游戏进程是否处于打开状态!!\n游戏的文件没有改动。"},
        {PatchAction::Uninstall, PatchFailure::WriteFailed, false, "汉化失败",
         "卸载失败! \n请确认游戏进程是否处于打开状态!!\n游戏的文件没有改动。"},
        // Work that could not be undone in full never claims the files are untouched.
        {PatchAction::Install, PatchFailure::WriteFailed, true, "汉化失败",
         "安装失败! \n请确认游戏进程是否处于打开状态!!\n游戏的文件未能全部复原!"},
        {PatchAction::Uninstall, PatchFailure::EntryUnreadable, true, "错误",
         "解压文件错误\n游戏的文件未能全部复原!"},
    };
    for (const MessageCase& c : cases)
    {
        patcher::PatchStatus status{c.failure, "fonts/body.xml: Read-only file system"};
        // Set apart from the braces above, which give the failure and the detail only.
        status.folderChanged = c.folderChanged;
        const auto message = outcomeMessage(c.action, status);
        EXPECT_EQ(message.caption, c.caption) << c.text;
        // The order is fixed: the failure, the folder's state, then the detail on a line of its
        // own. An unreadable archive thus gives three lines, the last being the reason from the
        // system.
        EXPECT_EQ(message.text, std::string(c.text) + "\nfonts/body.xml: Read-only file system");
        EXPECT_TRUE(message.error) << c.text;
        EXPECT_EQ(message.buttons, std::vector<std::string>{"确定"}) << c.text;
    }
}

TEST(PatchTexts, FailureWithoutDetailEndsWithTheFolderState)
{
    // An empty detail must not leave a newline hanging at the end of the text.
    EXPECT_EQ(outcomeMessage(PatchAction::Install, {PatchFailure::ArchiveUnreadable, ""}).text,
              "打开文件错误\n游戏的文件没有改动。");
}

TEST(PatchTexts, WorkNotStartedSaysNothingWasTouched)
{
    // No status exists yet at this point, so the message is built from the action and the system's
    // reason alone. It does not carry the line about a running game that a failed write gets.
    const auto message =
        patcher::ui::workNotStartedMessage(PatchAction::Uninstall, "Resource temporarily unavailable");
    EXPECT_EQ(message.caption, "错误");
    EXPECT_EQ(message.text, "卸载失败!\n游戏的文件没有改动。\nResource temporarily unavailable");
    EXPECT_TRUE(message.error);
}

TEST(PatchTexts, SuccessCarriesTheCredits)
{
    // Empty braces give a default status, which has to read as success.
    const auto message = outcomeMessage(PatchAction::Install, {});
    EXPECT_EQ(message.caption, "云雀汉化");
    EXPECT_EQ(message.text, std::string("larkpatch安装成功!\n\n") + patcher::ui::kCredits);
}

} // namespace
