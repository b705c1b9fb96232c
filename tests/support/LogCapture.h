#pragma once

#include <QString>
#include <QtGlobal>

#include <mutex>
#include <vector>

namespace veska::test {

/// While it lives, every Qt log line of the process is kept here instead of printed, so a test can see
/// which warnings a failure left (and that none of them holds a secret).
class LogCapture {
public:
    struct Line {
        QString category;
        QtMsgType type = QtDebugMsg;
        QString text;
    };

    LogCapture()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> lines() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    /// Some warning of `category` was logged.
    bool warned(const QString& category) const
    {
        for (const Line& line : lines()) {
            if (line.type == QtWarningMsg && line.category == category) {
                return true;
            }
        }
        return false;
    }
    /// Some line holds `text`.
    bool contains(const QString& text) const
    {
        for (const Line& line : lines()) {
            if (line.text.contains(text)) {
                return true;
            }
        }
        return false;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (LogCapture* capture = s_current) {
            std::lock_guard lock(capture->m_mutex);
            capture->m_lines.push_back(
                {QString::fromUtf8(context.category ? context.category : "default"), type, text});
        }
    }

    inline static LogCapture* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
};

} // namespace veska::test
