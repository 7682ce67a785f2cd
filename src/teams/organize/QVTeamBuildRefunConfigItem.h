#pragma once

#include <QString>
#include <optional>

// One refund rule of a team: whoever leaves `hour` hours or more before the start pays
// `persent` per cent of the sign-up fee. Both are texts as typed, absent until typed.
class QVTeamBuildRefunConfigItem {
public:
    std::optional<QString> hour() const { return m_hour; }
    void setHour(const std::optional<QString> &v) { m_hour = v; }
    std::optional<QString> persent() const { return m_persent; }
    void setPersent(const std::optional<QString> &v) { m_persent = v; }

    // Both numbers typed (one character or more each).
    bool isFilled() const { return m_hour && !m_hour->isEmpty() && m_persent && !m_persent->isEmpty(); }

private:
    std::optional<QString> m_hour;
    std::optional<QString> m_persent;
};
