/*
 * Describes one entry in a team's member list, and doubles as the placeholder that ends a
 * shortened list. The team and order classes read the uid and the leader flag to tell who leads
 * and whether the viewer has joined; the team class also adds up the head counts.
 */
#pragma once

#include "core/util/QVJsonMapper.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// A team member; `numberBoy` and `numberGirl` count the member and the companions signed up.
class QVTeamMemberItem {
public:
    static const QVJsonMapper<QVTeamMemberItem> &jsonMapper();

    // Kept as text, but `isJoined` and `imLeader` compare it as a number; null in the placeholder.
    QString uid() const { return m_uid; }
    void setUid(const QString &v) { m_uid = v; }
    QString nickname() const { return m_nickname; }
    void setNickname(const QString &v) { m_nickname = v; }
    QString headUrl() const { return m_headUrl; }
    void setHeadUrl(const QString &v) { m_headUrl = v; }
    QString phone() const { return m_phone; }
    void setPhone(const QString &v) { m_phone = v; }
    QString levelId() const { return m_levelId; }
    void setLevelId(const QString &v) { m_levelId = v; }
    QString levelName() const { return m_levelName; }
    void setLevelName(const QString &v) { m_levelName = v; }
    uint gender() const { return m_gender; }
    void setGender(uint v) { m_gender = v; }
    bool isLeader() const { return m_isLeader; }
    void setIsLeader(bool v) { m_isLeader = v; }
    bool enableContact() const { return m_enableContact; }
    void setEnableContact(bool v) { m_enableContact = v; }
    qint32 numberBoy() const { return m_numberBoy; }
    void setNumberBoy(qint32 v) { m_numberBoy = v; }
    qint32 numberGirl() const { return m_numberGirl; }
    void setNumberGirl(qint32 v) { m_numberGirl = v; }
    // Test this before treating an entry of a display list as a person: the placeholder has no
    // uid, name or picture.
    bool isMore() const { return m_isMore; }
    void setIsMore(bool v) { m_isMore = v; }

private:
    QString m_uid;
    QString m_nickname;
    QString m_headUrl;
    QString m_phone;
    QString m_levelId;
    QString m_levelName;
    uint m_gender = 0;
    bool m_isLeader = false;
    bool m_enableContact = false;
    // Zero by default, so the placeholder or an unfilled member stands for no people.
    qint32 m_numberBoy = 0;
    qint32 m_numberGirl = 0;
    bool m_isMore = false;
};
