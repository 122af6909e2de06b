#pragma once
// What the installer's window says. The player of the patch reads Simplified Chinese.
#include "patcher/PatchStatus.h"

#include <string>
#include <vector>

namespace patcher::ui
{

constexpr const char* kWindowTitle = "larkpatch";
constexpr const char* kInstallWord = "安装";
constexpr const char* kUninstallWord = "卸载";
constexpr const char* kExitText = "退出";
constexpr const char* kOkText = "确定";
constexpr const char* kVisitText = "访问网站";
constexpr const char* kErrorCaption = "错误";
constexpr const char* kFailedCaption = "汉化失败";
// The makers' site: the success box's caption and the page its second button opens.
constexpr const char* kSiteName = "云雀汉化";
constexpr const char* kSiteAddress = "https://larkspur.example.org/patch";
constexpr const char* kNotGameFolderText = "请将本程序放到游戏主目录下运行!";
// After the action word and "失败!" when a game file could not be written: a running game is the
// usual holder of its files.
constexpr const char* kGameRunningText = " \n请确认游戏进程是否处于打开状态!!";
// The line after a failure's words: the work was undone, or could not be undone in full.
constexpr const char* kFolderUnchangedText = "\n游戏的文件没有改动。";
constexpr const char* kFolderChangedText = "\n游戏的文件未能全部复原!";
constexpr const char* kCredits = "翻译：云雀汉化组\n本补丁免费发布，请勿用于商业用途。";

struct PatchMessage
{
    std::string caption;
    std::string text;
    bool error = false;
    std::vector<std::string> buttons;
};

const char* actionWord(PatchAction action);
PatchMessage notGameFolderMessage();
// The box the end of an install or uninstall shows: success with the credits and the button to
// the makers' page, or the failure's kind in words, whether the game's files are as they were,
// and its cause on the lines after it.
PatchMessage outcomeMessage(PatchAction action, const PatchStatus& status);
// The work's thread could not be started: nothing was touched; the system's reason follows.
PatchMessage workNotStartedMessage(PatchAction action, const std::string& cause);
// Every text the window can show but an outcome's detail, for checking the font has them all.
std::vector<std::string> allFixedTexts();

} // namespace patcher::ui
