/*
 * Runs the patch window on one thread: it waits for events, hands clicks, keys and worker reports
 * to m_flow, and paints the result. The flow answers through the iPatchView methods, which store
 * new state here and set m_dirty instead of painting, so the next pass of the loop in run() draws
 * it. The work itself runs in m_worker, whose progress and outcome are fetched by polling from
 * that loop. The loop lasts until close() has set the result and m_closed.
 */
#include "patcher/ui/PatchDialog.h"

#include "patcher/ui/DialogFontReader.h"
#include "platform/dialog/PngDecoder.h"
#include "platform/dialog/ProgressBarLayout.h"
#include "platform/os/Os.h"
#include "platform/os/UrlOpener.h"

namespace patcher::ui
{

using namespace platform::dialog;

namespace
{

// The window's client area is the banner's size; the bar and the buttons sit on its lower part.
constexpr int kWidth = 352;
constexpr int kHeight = 387;
// Rectangles are x, y, width, height in client pixels. The bar ends at y 316, above the buttons at
// 327; the first button ends at x 257 and the second starts at 275, so they don't overlap. Both
// end within the 352 by 387 area.
const DialogRect kBarRect{11, 300, 328, 16};
const DialogRect kInstallRect{190, 327, 67, 42};
const DialogRect kExitRect{275, 327, 67, 42};
const DialogColor kBarInk{176, 83, 0};
const DialogColor kBackdrop{240, 240, 240};
// How often the window looks for a second copy's request while nothing else happens.
constexpr int kIdleWaitMs = 100;

void log(const std::string& line)
{
    platform::os::debugOutput("larkpatch: " + line + "\n");
}

} // namespace

// Handles of the loaded pictures; -1 stands for one that could not be loaded. The widths are
// measured from the pictures while loading and feed the bar's layout.
struct PatchDialog::Images
{
    ImageHandle banner = -1;
    ImageHandle barLeft = -1;
    ImageHandle barMiddle = -1;
    ImageHandle barRight = -1;
    ImageHandle backgroundLeft = -1;
    ImageHandle backgroundMiddle = -1;
    ImageHandle backgroundRight = -1;
    ProgressBarPieceWidths widths;
};

// Members are built in the order the class declares them, so m_flow receives *this while the
// worker, the buttons and m_images don't exist yet. Its constructor must therefore not call back
// into the view; the conversation begins with start() in run().
PatchDialog::PatchDialog(const platform::resources::ResourceBundle& resources,
                         const PatchInstaller& installer, PageOpener opener)
    : m_resources(resources), m_installer(installer), m_opener(std::move(opener)),
      m_flow(*this, installer.isInstalled()), m_worker([] { DialogWindow::wake(); }),
      m_install(kInstallRect, kInstallWord, true), m_exit(kExitRect, kExitText, false),
      m_images(std::make_unique<Images>())
{
    if (!m_opener)
        m_opener = [](const std::string& address) { platform::os::UrlOpener().open(address); };
}

// Defined here because destroying m_images needs the complete Images type. Members go in reverse
// order of declaration, so the worker is destroyed before the flow and the window.
PatchDialog::~PatchDialog() = default;

int PatchDialog::run()
{
    // Claimed before the window is created, so a second copy ends without showing one of its own.
    switch (m_instance.claim(kWindowTitle))
    {
    case SingleInstance::Result::OtherRaised:
        log("another copy is running; it was brought to the front");
        return 0;
    case SingleInstance::Result::Unavailable:
        log("no other copy could be asked; this one runs on its own");
        break;
    case SingleInstance::Result::First:
        break;
    }
    std::string error;
    if (!m_window.create(kWindowTitle, kWidth, kHeight, error))
    {
        log("Error: " + error);
        return -1;
    }
    // Missing pictures or a missing font are logged but don't end the run; only a window that
    // can't be created does.
    if (!loadAssets())
        log("Error: the window's pictures or font are missing; it is drawn without them");
    // Comes after loading, so a message box the flow might ask for is built with the window's font
    // already set.
    m_flow.start();
    log(std::string("ready to ") + (m_installer.isInstalled() ? "uninstall" : "install"));
    DialogEvent event;
    while (!m_closed)
    {
        if (m_dirty)
        {
            draw();
            m_dirty = false;
        }
        // Everything queued is handled before the next frame: one frame for a burst of events.
        if (m_window.waitEvent(event, kIdleWaitMs))
        {
            handle(event);
            // A wait of 0 only drains what is already queued. m_closed is tested before each
            // further event, so nothing queued behind the closing one reaches the flow.
            while (!m_closed && m_window.waitEvent(event, 0))
                handle(event);
        }
        // Looked at once per pass, so with no events a request waits at most about kIdleWaitMs,
        // 100 ms.
        if (m_instance.takeRaiseRequest())
        {
            log("another copy asked for this window; it comes to the front");
            m_window.raise();
            m_dirty = true;
        }
        pollWorker();
    }
    return m_result;
}

// Carries on after a failed picture so that the log names each one missing; the return value is
// true only when all pictures and the font were loaded.
bool PatchDialog::loadAssets()
{
    bool complete = true;
    auto image = [&](int id, int* width = nullptr) -> ImageHandle
    {
        const platform::resources::Resource* resource = m_resources.find("PNG", id);
        RgbaImage picture;
        std::string error;
        if (!resource || !decodePng(resource->data, resource->size, picture, error))
        {
            log("Error: picture " + std::to_string(id) +
                (resource ? ": " + error : std::string(" is missing")));
            complete = false;
            return -1;
        }
        // Reached only after a successful decode, so a missing picture leaves its width at the
        // default of ProgressBarPieceWidths.
        if (width)
            *width = picture.width;
        // The icon goes to the window itself and has no handle; the -1 returned here is no
        // failure, and complete stays as it was.
        if (id == kIconImageId)
        {
            m_window.setIcon(picture);
            return -1;
        }
        return m_window.addImage(picture);
    };
    Images& images = *m_images;
    images.banner = image(kBannerImageId);
    images.barLeft = image(kBarLeftImageId, &images.widths.barLeft);
    // The same picture serves the left end of both the bar and its background, added twice under
    // separate handles.
    images.backgroundLeft = image(kBarLeftImageId, &images.widths.backgroundLeft);
    images.backgroundMiddle = image(kBackgroundMiddleImageId);
    images.backgroundRight = image(kBackgroundRightImageId, &images.widths.backgroundRight);
    // The bar's right end reuses the middle picture, so the width measured here is stored as
    // barRight.
    images.barMiddle = image(kBarMiddleImageId, &images.widths.barRight);
    images.barRight = images.barMiddle;
    image(kIconImageId);

    const platform::resources::Resource* xml = m_resources.find(kFontType, kFontXmlId);
    const platform::resources::Resource* mask = m_resources.find(kFontType, kFontMaskId);
    GlyphFont font;
    std::string error;
    if (!xml || !mask || !readDialogFont(xml->data, xml->size, mask->data, mask->size, font, error))
    {
        log("Error: the window's font: " + (xml && mask ? error : std::string("missing")));
        return false;
    }
    m_window.setFont(font);
    return complete;
}

// Passes one event to the first taker: a close request, then an open message box, then the
// keyboard, then the buttons. While a box is open it swallows everything but the close request, so
// the buttons beneath can't be pressed.
void PatchDialog::handle(const DialogEvent& event)
{
    m_dirty = true;
    if (event.kind == DialogEvent::Kind::Close)
    {
        log("asked to end");
        m_flow.quitRequested();
        return;
    }
    if (m_box)
    {
        const int pressed = m_box->handle(event);
        if (pressed >= 0)
        {
            // The box is dropped before the flow hears of it, because messageClosed may lead to
            // showMessage, which puts a new box in m_box; resetting afterwards would destroy that
            // one.
            m_box.reset();
            m_flow.messageClosed(pressed);
        }
        return;
    }
    switch (event.kind)
    {
    case DialogEvent::Kind::Key:
    {
        // The first button is the default one: Return and Space press it.
        const bool pressesInstall =
            event.key == DialogEvent::KeyName::Return || event.key == DialogEvent::KeyName::Space;
        // Keys obey the same enabled flags as the buttons, so Escape does nothing while the exit
        // button is disabled. Key events end here and are not offered to the buttons.
        if (event.key == DialogEvent::KeyName::Escape && m_exit.isEnabled())
            m_flow.exitClicked();
        else if (pressesInstall && m_install.isEnabled())
            m_flow.installClicked();
        return;
    }
    default:
        break;
    }
    if (m_install.handle(event))
        m_flow.installClicked();
    else if (m_exit.handle(event))
        m_flow.exitClicked();
}

void PatchDialog::pollWorker()
{
    // The outcome is taken first and the progress read after it, so the bar shows the work's
    // last step before the box that ends it.
    const PatchWorker::Report report = m_worker.poll();
    // Compared with the values last stored by setProgress, so an unchanged report causes no call
    // to the flow and no redraw.
    if (report.index != m_index || report.count != m_count)
        m_flow.progress(report.index, report.count);
    if (const std::optional<PatchOutcome>& outcome = report.outcome)
    {
        log(std::string(outcome->action == PatchAction::Uninstall ? "uninstall" : "install") +
            (outcome->status.ok() ? " succeeded" : " failed: " + outcome->status.detail));
        m_flow.finished(*outcome);
    }
}

// Paints back to front: backdrop, banner, bar, buttons, and the message box last so that it covers
// them. Nothing is kept from the previous frame.
void PatchDialog::draw()
{
    m_window.clear(kBackdrop);
    m_window.drawImage(m_images->banner, {0, 0, kWidth, kHeight});
    drawProgressBar();
    m_install.draw(m_window);
    m_exit.draw(m_window);
    if (m_box)
        m_box->draw(m_window);
    m_window.present();
}

void PatchDialog::drawProgressBar()
{
    const Images& images = *m_images;
    // The range runs from 0 to m_count with m_index as the position; both are 0 until the first
    // progress arrives.
    const ProgressBarLayout layout =
        layoutProgressBar(kBarRect.width, kBarRect.height, 0, static_cast<int64_t>(m_count),
                          static_cast<int64_t>(m_index), images.widths);
    // Layout positions are relative to the bar: a piece at x 20 is drawn at 31, since the bar
    // starts at 11. Each piece takes the bar's full height of 16.
    auto piece = [&](ImageHandle image, const PieceRect& rect) {
        m_window.drawImage(image, {kBarRect.x + rect.x, kBarRect.y, rect.width, kBarRect.height});
    };
    // The background goes first, as the filled part is painted over it.
    piece(images.backgroundLeft, layout.backgroundLeft);
    piece(images.backgroundMiddle, layout.backgroundMiddle);
    piece(images.backgroundRight, layout.backgroundRight);
    if (layout.barShown)
    {
        piece(images.barLeft, layout.barLeft);
        piece(images.barMiddle, layout.barMiddle);
        piece(images.barRight, layout.barRight);
    }
    if (!layout.text.empty())
        m_window.drawText(kBarRect.x + layout.textX, kBarRect.y + layout.textY, layout.text, kBarInk);
}

void PatchDialog::setInstallText(const std::string& text)
{
    m_install.setText(text);
    m_dirty = true;
}

void PatchDialog::setButtonsEnabled(bool install, bool exit)
{
    m_install.setEnabled(install);
    m_exit.setEnabled(exit);
    m_dirty = true;
}

void PatchDialog::setProgress(std::size_t index, std::size_t count)
{
    m_index = index;
    m_count = count;
    m_dirty = true;
}

// Returns at once without waiting for an answer; the pressed button reaches the flow later,
// through handle() and messageClosed. A box still open is replaced.
void PatchDialog::showMessage(const PatchMessage& message)
{
    log("message: " + message.caption + ": " + message.text);
    m_box = std::make_unique<DialogMessageBox>(
        m_window.font(), kWidth, kHeight, message.caption, message.text,
        message.error ? MessageIcon::Error : MessageIcon::Information, message.buttons);
    m_dirty = true;
}

bool PatchDialog::isGameFolder()
{
    return m_installer.isGameFolder();
}

bool PatchDialog::startWork(std::string& error)
{
    // The lambda captures the installer and not this, so the worker thread doesn't touch the
    // dialog's members. The reference stays valid after this method returns because the installer
    // outlives the dialog.
    const PatchInstaller& installer = m_installer;
    if (m_worker.start([&installer](const PatchProgress& progress) { return installer.run(progress); },
                       &error))
        return true;
    log("Error: the work could not be started: " + error);
    return false;
}

void PatchDialog::openWebPage(const std::string& address)
{
    log("opening " + address);
    m_opener(address);
}

// Only records the end: the loop in run() sees m_closed and returns m_result, so it may be called
// from within an event's handling.
void PatchDialog::close(int result)
{
    m_result = result;
    m_closed = true;
}

} // namespace patcher::ui
