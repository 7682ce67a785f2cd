/*
 * Draws a venue's map marker as a picture with two labels over it. The constructor only sets up
 * the fixed 160 by 57 bubble; refreshAnnotationView() supplies the content and must be called
 * again whenever the venue or its selection changes.
 */
#include "venues/list/QVStadiumAnnotationView.h"

#include "model/QVMapStadiumItem.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/UIColorRZAdd.h"
#include "ui/UIColorTheme.h"

QVStadiumAnnotationView::QVStadiumAnnotationView(std::shared_ptr<MapAnnotation> annotation,
                                                 const QString &reuseIdentifier)
    : MapAnnotationView(std::move(annotation), reuseIdentifier)
{
    setObjectName(QStringLiteral("QVStadiumAnnotationView"));
    resize(160, 57);
    setBackgroundColor(Qt::transparent);
    m_roundBgView = new platform::ImageView(QStringLiteral("icon_search_map_stadium_anno"), this);
    m_roundBgView->setObjectName(QStringLiteral("roundBgView"));
    m_roundBgView->setGeometry(0, 0, 160, 57);
    // The picture and both labels let touches through, so a tap anywhere on the bubble reaches the
    // marker view.
    m_roundBgView->setUserInteractionEnabled(false);
    m_titleLabel = new platform::Label(this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(platform::Font::boldSystemFont(14));
    m_titleLabel->setTextColor(Theme::textBlackColor());
    m_titleLabel->setGeometry(15, 8, 160 - 30, 18);
    m_titleLabel->setUserInteractionEnabled(false);
    m_infoLabel = new platform::Label(this);
    m_infoLabel->setObjectName(QStringLiteral("infoLabel"));
    m_infoLabel->setFont(platform::Font::systemFont(12));
    m_infoLabel->setTextColor(Theme::textBlackColor());
    // Starts 2 below the name, which ends at 26, and keeps the same 15 margins left and right.
    m_infoLabel->setGeometry(15, 8 + 18 + 2, 160 - 30, 15);
    m_infoLabel->setUserInteractionEnabled(false);
}

void QVStadiumAnnotationView::refreshAnnotationView(const std::shared_ptr<QVMapStadiumItem> &item)
{
    // Selection is read from the venue itself. A null venue counts as unselected and gives an
    // empty name and two zeros. Picture, name, colours and counts are all set on each call, so a
    // reused marker keeps nothing of its former venue.
    const bool selected = item && item->selected();
    m_roundBgView->setImageNamed(selected ? QStringLiteral("icon_search_map_stadium_anno_selected")
                                          : QStringLiteral("icon_search_map_stadium_anno"));
    m_titleLabel->setText(item ? item->stadiumName() : QString());
    // Every marker draws in the same few styles: made once, kept for the process's life so no
    // font outlives the application object's teardown.
    struct Styles {
        QColor black = Theme::textBlackColor();
        QColor green = Theme::textGreenColor();
        QColor yellow = RZAdd::colorWithHexString(QStringLiteral("#FFEA00"));
        QFont font = platform::Font::systemFont(10);
    };
    static const Styles *styles = new Styles;
    const QColor text = selected ? QColor(Qt::white) : styles->black;
    // A new palette costs the label a style pass: set only when the selection changed it.
    if (m_titleLabel->textColor() != text)
        m_titleLabel->setTextColor(text);
    // The counts stand out from the text in both states: yellow among white when selected, green
    // among black otherwise.
    const QColor number = selected ? styles->yellow : styles->green;
    const QFont &font = styles->font;
    // Built from five runs so that only the numbers change colour: 3 courts and 2 teams read
    // "共3片场地，现有2个组队".
    platform::AttributedString info;
    info.append(QStringLiteral("共"), {font, text});
    info.append(QString::number(item ? item->placeCount() : 0), {font, number});
    info.append(QStringLiteral("片场地，现有"), {font, text});
    info.append(QString::number(item ? item->teamCount() : 0), {font, number});
    info.append(QStringLiteral("个组队"), {font, text});
    m_infoLabel->setAttributedText(info);
}
