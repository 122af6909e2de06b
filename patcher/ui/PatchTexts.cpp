/*
 * Turns an action and its status into the caption, text and buttons of a message box, built from
 * the fixed phrases of the header. outcomeMessage takes a failure's words from failureWords, then
 * adds the state of the game folder and the detail, in that order. allFixedTexts runs the same
 * builders over its listed actions and failures, so a changed phrase reaches it without a second
 * copy.
 */
#include "patcher/ui/PatchTexts.h"

#include "platform/dialog/ProgressBarLayout.h"

namespace patcher::ui
{

namespace
{

// The words for a failure's kind; the detail names the entry and the system's reason.
std::string failureWords(PatchAction action, PatchFailure failure)
{
    switch (failure)
    {
    case PatchFailure::NotGameFolder:
        return kNotGameFolderText;
    case PatchFailure::PayloadMissing:
        return "未找到资源!";
    case PatchFailure::PayloadCorrupt:
        return "加载资源错误!";
    case PatchFailure::ArchiveUnreadable:
        return "打开文件错误";
    case PatchFailure::EntryUnreadable:
    case PatchFailure::UnsafeEntry:
        return "解压文件错误";
    case PatchFailure::WriteFailed:
        return std::string(actionWord(action)) + "失败!" + kGameRunningText;
    case PatchFailure::None:
        break;
    }
    // None ends here, as does a kind without a case of its own: the action word and the plain
    // failure words.
    return std::string(actionWord(action)) + "失败!";
}

} // namespace

const char* actionWord(PatchAction action)
{
    return action == PatchAction::Uninstall ? kUninstallWord : kInstallWord;
}

PatchMessage notGameFolderMessage()
{
    return {kErrorCaption, kNotGameFolderText, true, {kOkText}};
}

PatchMessage outcomeMessage(PatchAction action, const PatchStatus& status)
{
    // The order of the buttons matters: PatchFlow::messageClosed opens the page for index 1, which
    // is kVisitText here.
    if (status.ok())
        return {kSiteName,
                std::string(kWindowTitle) + actionWord(action) + "成功!\n\n" + kCredits,
                false,
                {kOkText, kVisitText}};
    std::string text = failureWords(action, status.failure);
    // Whether the game's files are as they were decides what the player does next.
    if (status.failure != PatchFailure::NotGameFolder)
        text += status.folderChanged ? kFolderChangedText : kFolderUnchangedText;
    // The detail gets its own line; an empty one adds no trailing line break.
    if (!status.detail.empty())
        text += "\n" + status.detail;
    const bool writing = status.failure == PatchFailure::WriteFailed;
    return {writing ? kFailedCaption : kErrorCaption, text, true, {kOkText}};
}

PatchMessage workNotStartedMessage(PatchAction action, const std::string& cause)
{
    return {kErrorCaption,
            std::string(actionWord(action)) + "失败!" + kFolderUnchangedText + "\n" + cause,
            true,
            {kOkText}};
}

std::vector<std::string> allFixedTexts()
{
    // The digits and the percent sign stand in for every percentage, so the font check needs no
    // separate text for each value.
    std::vector<std::string> texts = {kWindowTitle,
                                      kInstallWord,
                                      kUninstallWord,
                                      kExitText,
                                      kOkText,
                                      kVisitText,
                                      kErrorCaption,
                                      kFailedCaption,
                                      kSiteName,
                                      kNotGameFolderText,
                                      platform::dialog::ProgressReadyText,
                                      std::string(platform::dialog::ProgressCurrentText) + "0123456789%"};
    for (PatchAction action : {PatchAction::Install, PatchAction::Uninstall})
    {
        texts.push_back(workNotStartedMessage(action, std::string()).text);
        // A new failure kind must be added to this list by hand, or its words are left out of the
        // result. With 8 kinds, 2 folder states and 2 texts, each action adds 32 texts plus the
        // one for work that did not start; with the 12 above that makes 78, repeats included.
        for (PatchFailure failure :
             {PatchFailure::None, PatchFailure::NotGameFolder, PatchFailure::PayloadMissing,
              PatchFailure::PayloadCorrupt, PatchFailure::ArchiveUnreadable, PatchFailure::EntryUnreadable,
              PatchFailure::UnsafeEntry, PatchFailure::WriteFailed})
        {
            for (bool changed : {false, true})
            {
                PatchStatus status{failure, std::string()};
                status.folderChanged = changed;
                const PatchMessage message = outcomeMessage(action, status);
                texts.push_back(message.caption);
                texts.push_back(message.text);
            }
        }
    }
    return texts;
}

} // namespace patcher::ui
