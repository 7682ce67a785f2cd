/*
 * Puts a card with the new version's title, notes and update button over a half-transparent black
 * backdrop. The values set on the controller are copied into the widgets once, when the view
 * loads, so title, notes and the forced flag must be set before that. The download address is read
 * only when the update button is clicked. The forced flag counts twice: it decides whether a close
 * button exists and whether clicking update also dismisses the page.
 */
#include "app/QVVersionUpdateController.h"

#include "platform/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "ui/QVGradientButton.h"
#include "ui/UIColorTheme.h"
#include "ui/UIColorXXKit.h"

#include <QUrl>

QVVersionUpdateController::QVVersionUpdateController(QObject *parent) : platform::ViewController(parent) {}

void QVVersionUpdateController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    view()->setObjectName(QStringLiteral("versionUpdateView"));
    view()->setBackgroundColor(XXKit::colorWithHex(0x000000, 0.5f));
    setupViews();
}

QString QVVersionUpdateController::titleText() const
{
    // Without a version number the title falls back to a general wording; with "2.1.0" it reads
    // 是否升级到2.1.0版本？.
    return m_targetVersion.isEmpty() ? QStringLiteral("有新版本")
                                     : QStringLiteral("是否升级到%1版本？").arg(m_targetVersion);
}

void QVVersionUpdateController::setupViews()
{
    auto *card = new platform::View(view());
    card->setObjectName(QStringLiteral("versionCard"));
    card->setBackgroundColor(Qt::white);
    card->setCornerRadius(10);
    card->setClipsToBounds(true);
    auto *picture = new platform::ImageView(QStringLiteral("pic_version_update"), card);
    auto *title = new platform::Label(titleText(), card);
    title->setObjectName(QStringLiteral("versionTitleLabel"));
    title->setFont(platform::Font::systemFont(17));
    title->setTextColor(Theme::textBlackColor());
    auto *notes = new platform::TextView(card);
    notes->setObjectName(QStringLiteral("versionNotesTextView"));
    notes->setEditable(false);
    notes->setFont(platform::Font::systemFont(14));
    notes->setTextColor(Theme::textLightGrayColor());
    notes->setText(m_updateContent); // plain text: the server's notes are never markup
    auto *update = new QVGradientButton(card);
    update->setObjectName(QStringLiteral("versionUpdateButton"));
    update->setTitle(QStringLiteral("升级"));
    update->setTitleFont(platform::Font::systemFont(15));
    // Half of the 36-point height set in the layout handler, which makes the ends of the button
    // full half circles; change the two together.
    update->setMCornerRadius(18);
    update->setClipsToBounds(true);
    update->setClickedHandler([this] { updateClicked(); });
    platform::Button *close = nullptr;
    if (!m_forceUpdate) {
        // A child of the page's view rather than of the card: it sits 20 points below the card,
        // and the card clips whatever lies outside its bounds.
        close = new platform::Button(view());
        close->setObjectName(QStringLiteral("versionCloseButton"));
        close->setImageNamed(QStringLiteral("btn_circle_close"), platform::ControlState::Normal);
        close->setImageNamed(QStringLiteral("btn_circle_close_pre"), platform::ControlState::Highlighted);
        close->setClickedHandler([this] { colseClicked(); });
    }
    // The handler runs after this method has returned, so the widget pointers are captured by
    // value; close is null when the update is forced.
    view()->setLayoutHandler([=, this](platform::View *v) {
        const QSizeF pic = platform::Image::pointSize(picture->image());
        const int cardW = v->width() - 70;
        const int picH = int(pic.height());
        // Top to bottom: margin, picture, gap, title, gap, notes, gap, button, margin. With a
        // picture 120 high this gives 385. The frames below repeat the same numbers, so a changed
        // height or gap has to be changed in both places.
        const int cardH = 20 + picH + 20 + 24 + 15 + 100 + 30 + 36 + 20;
        const int top = (v->height() - cardH) / 2;
        card->setGeometry(35, top, cardW, cardH);
        picture->setGeometry((cardW - int(pic.width())) / 2, 20, int(pic.width()), picH);
        title->setGeometry(20, 20 + picH + 20, cardW - 40, 24);
        notes->setGeometry(20, 20 + picH + 20 + 24 + 15, cardW - 40, 100);
        update->setGeometry(20, cardH - 20 - 36, cardW - 40, 36);
        if (close)
            close->setGeometry((v->width() - 36) / 2, top + cardH + 20, 36, 36);
    });
}

void QVVersionUpdateController::updateClicked()
{
    // Only a secure download address is opened.
    const QUrl url(m_targetUrl);
    // QUrl lowercases the scheme while parsing, so an address starting with "HTTPS" passes too.
    if (!m_targetUrl.isEmpty() && url.isValid() && url.scheme() == QLatin1String("https") &&
        !url.host().isEmpty())
        platform::Application::shared().openURL(url);
    // An optional offer closes even if the address was refused; a forced one stays up after the
    // browser opens.
    if (!m_forceUpdate)
        dismissViewController(false);
}

void QVVersionUpdateController::colseClicked()
{
    dismissViewController(false);
}
