#pragma once

#include "core/network/api_client.h"
#include "core/network/upload_file.h"
#include "core/presentation/form_model.h"
#include "core/utils/job.h"

#include <QStandardPaths>
#include <QString>
#include <QThreadPool>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace pelm {

// A form that sends a file the user picked from disk: the pick is looked at
// off the UI thread (a slow or network folder may take long to answer), the
// upload reports its progress, and a publish pressed while a new pick is
// still being looked at waits for it instead of sending the previous file.
class UploadFormModel : public pelm::FormModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(UploadFormModelBase)
    QML_UNCREATABLE("A screen declares its own form.")
    Q_PROPERTY(bool uploading READ uploading NOTIFY progressChanged)
    // From 0 to 1; at exactly 0 the bar runs without a value.
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool indeterminate READ indeterminate NOTIFY progressChanged)
    // A picked file is being looked at.
    Q_PROPERTY(bool checking READ checking NOTIFY changed)

public:
    // A picked file that is there to be read, and its size in bytes.
    struct PickedFile {
        UploadFile file;
        qint64 bytes = 0;
    };

    using FormModel::FormModel;

    bool uploading() const { return m_progress.has_value(); }
    double progress() const { return m_progress.value_or(0); }
    bool indeterminate() const { return m_progress && *m_progress <= 0; }
    bool checking() const { return m_checking; }
    // Also while a publish waits for the pick being looked at.
    bool busy() const override { return FormModel::busy() || m_publishWhenChecked; }

    // The user's folder of that kind for an open dialog to start in (the
    // pictures, the videos), else the home folder: not the program's own.
    static QUrl userFolder(QStandardPaths::StandardLocation location);

    // Where picked files are looked at: threads of their own, so that a
    // disk that hangs holds up no other work (the shared pool's threads are
    // waited for by image conversions on the UI thread).
    static QThreadPool &pickChecks();

    // Sends the form; a subclass begins it with waitForCheck().
    virtual void publish() = 0;

signals:
    void progressChanged();

protected:
    // Looks at the file at `url` off the UI thread and hands what it found
    // (nothing when no readable file is there) to `take`, which answers
    // whether the form took it. `take` runs only while the form is there.
    void checkPick(const QUrl &url, const QString &fallbackName,
                   std::function<bool(const std::optional<PickedFile> &)> take);
    // True while a pick is being looked at: the publish then runs once the
    // pick is taken, and not at all when it is refused (the form says why).
    bool waitForCheck();

    // None, 0 (under way, its size not known yet) or the share sent.
    void setProgress(std::optional<double> progress);
    // Reports of the upload into the progress, while the form is there.
    ProgressCallback progressReporter();

private:
    Job<void> runCheck(QUrl url, QString fallbackName, std::function<bool(const std::optional<PickedFile> &)> take);

    std::optional<double> m_progress;
    bool m_checking = false;
    bool m_publishWhenChecked = false;
};

} // namespace pelm
