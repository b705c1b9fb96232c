#pragma once

#include <QCoro/QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>

namespace veska {

/// Fetches and decodes the photo of one view (a practice card, the detail page's artwork), one image
/// at a time. It downloads nothing itself: the fetch function it is given turns an asset id into a
/// local file (or throws; a `VeskaError` carries the sentence to show).
///
/// A load that is cancelled or replaced by a newer one, or whose loader was destroyed meanwhile, ends
/// silently: its result is dropped, nothing is emitted. Only the decoded picture is handed on, never
/// the downloaded bytes.
class PhotoLoader : public QObject {
    Q_OBJECT

public:
    using Fetch = std::function<QCoro::Task<QString>(QString asset)>;
    /// The box, in device pixels, a photo is decoded for when it arrives; unset, it is decoded whole.
    using Target = std::function<QSize()>;

    /// An unset `fetch` loads nothing.
    explicit PhotoLoader(Fetch fetch, Target target = {}, QObject* parent = nullptr);

    /// Starts loading `asset`, dropping a load under way. An empty asset loads nothing.
    void load(const QString& asset);
    /// Drops the load under way, if any.
    void cancel();
    bool isLoading() const { return m_loading; }
    /// How many loads were started.
    int loadsStarted() const { return m_started; }

    /// The decoder's memory limit, in megabytes, for one photo.
    static constexpr int allocationLimitMB = 128;
    /// Decodes the image file at `path` for a box of `target` device pixels (scaled down while decoding
    /// when it is larger; an invalid size decodes it whole); a null image when the file is not a
    /// readable image.
    static QImage decode(const QString& path, const QSize& target);

Q_SIGNALS:
    void loaded(const QImage& image);
    /// The download or the reading failed, for the reason `sentence` gives; an empty sentence means the
    /// file held no picture (there is nothing to tell a person).
    void failed(const QString& sentence);

private:
    void finish(int generation, const QString& path, const QString& failure);
    static QCoro::Task<void> run(QPointer<PhotoLoader> loader, Fetch fetch, QString asset, int generation);

    Fetch m_fetch;
    Target m_target;
    int m_generation = 0;
    int m_started = 0;
    bool m_loading = false;
};

} // namespace veska
