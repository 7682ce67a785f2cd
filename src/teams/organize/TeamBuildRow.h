#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>
#include <cstddef>

// A titled row of the team form: the 15-point black title on the left, as wide as its
// text, and the value the row's kind puts beside it.
class TeamBuildRow : public platform::TableViewCell {
    Q_OBJECT
public:
    platform::Label *titleLabel() const { return m_titleLabel; }

protected:
    static constexpr double kTitleTop = 20, kTitleLeft = 15, kTitleHeight = 18;

    // The row named by its reuse identifier, which no tap highlights.
    TeamBuildRow(const QString &reuseIdentifier, QWidget *parent);

    void layoutTitle();

    // The entry of a row kind in a table of kinds; none for a kind it does not hold.
    template <class Kind, size_t N> static const Kind *kindOf(const Kind (&kinds)[N], uint kind)
    {
        for (const Kind &k : kinds)
            if (k.kind == kind)
                return &k;
        return nullptr;
    }

    QPointer<platform::Label> m_titleLabel;
};
