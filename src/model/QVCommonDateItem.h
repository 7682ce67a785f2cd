#pragma once

#include <QString>
#include <memory>

// One chip of the day strip: weekday text above, date text below, and the day text the
// server expects back. The all-days chip shows "全部" and sends "".
class QVCommonDateItem {
public:
    static std::shared_ptr<QVCommonDateItem> factoryAllDataItem();

    QString title() const { return m_title; }
    void setTitle(const QString &t) { m_title = t; }
    QString info() const { return m_info; }
    void setInfo(const QString &t) { m_info = t; }
    QString reqKey() const { return m_reqKey; }
    void setReqKey(const QString &t) { m_reqKey = t; }
    bool selected() const { return m_selected; }
    void setSelected(bool on) { m_selected = on; }
    bool isAll() const { return m_isAll; }
    void setIsAll(bool on) { m_isAll = on; }

private:
    QString m_title;
    QString m_info;
    QString m_reqKey;
    bool m_selected = false;
    bool m_isAll = false;
};

using QVCommonDateItemPtr = std::shared_ptr<QVCommonDateItem>;
