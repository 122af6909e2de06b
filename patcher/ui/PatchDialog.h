#pragma once
// The installer's window: the banner, the painted progress bar and the two buttons over
// platform/dialog, driven by the flow, with the work on its worker thread while the window keeps
// drawing and answering. A second copy started meanwhile brings this window to the front.
#include "patcher/PatchInstaller.h"
#include "patcher/ui/PatchFlow.h"
#include "patcher/ui/PatchWorker.h"
#include "platform/dialog/DialogButton.h"
#include "platform/dialog/DialogMessageBox.h"
#include "platform/dialog/DialogWindow.h"
#include "platform/dialog/SingleInstance.h"
#include "platform/resources/ResourceBundle.h"

#include <functional>
#include <memory>
#include <string>

namespace patcher::ui
{

// The window's pictures and font among the program's resources.
constexpr int kBannerImageId = 211;
constexpr int kBarLeftImageId = 212;
constexpr int kBackgroundMiddleImageId = 213;
constexpr int kBackgroundRightImageId = 214;
constexpr int kBarMiddleImageId = 215;
constexpr int kIconImageId = 128;
constexpr const char* kFontType = "font";
constexpr int kFontXmlId = 1;
constexpr int kFontMaskId = 2;

class PatchDialog : private iPatchView
{
public:
    // The opener of the makers' page defaults to the desktop's (xdg-open, no shell).
    using PageOpener = std::function<void(const std::string& address)>;

    // The resources and the installer are the program's and outlive the dialog.
    PatchDialog(const platform::resources::ResourceBundle& resources, const PatchInstaller& installer,
                PageOpener opener = PageOpener());
    ~PatchDialog() override;

    // Shows the window and runs it to its end: 0 when another copy was raised instead, 1 after
    // the work (or the folder error, or a quit request once a box or the work's end came), 2 after
    // leaving, -1 when the window cannot be shown.
    int run();

private:
    bool isGameFolder() override;
    void setInstallText(const std::string& text) override;
    void setButtonsEnabled(bool install, bool exit) override;
    void setProgress(std::size_t index, std::size_t count) override;
    void showMessage(const PatchMessage& message) override;
    bool startWork(std::string& error) override;
    void openWebPage(const std::string& address) override;
    void close(int result) override;

    bool loadAssets();
    void handle(const platform::dialog::DialogEvent& event);
    void pollWorker();
    void draw();
    void drawProgressBar();

    const platform::resources::ResourceBundle& m_resources;
    const PatchInstaller& m_installer;
    PageOpener m_opener;
    platform::dialog::DialogWindow m_window;
    platform::dialog::SingleInstance m_instance;
    PatchFlow m_flow;
    PatchWorker m_worker;
    platform::dialog::DialogButton m_install;
    platform::dialog::DialogButton m_exit;
    std::unique_ptr<platform::dialog::DialogMessageBox> m_box;
    struct Images;
    std::unique_ptr<Images> m_images;
    std::size_t m_index = 0;
    std::size_t m_count = 0;
    int m_result = -1;
    bool m_closed = false;
    bool m_dirty = true;
};

} // namespace patcher::ui
