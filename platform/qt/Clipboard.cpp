#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <cctype>

#include "qt/Common.h"
#include "qt/QtClipboard.h"

namespace qtview {

namespace {
bool IsText(const std::string& format) { return format == kTextFormat || format == "text/plain"; }

class SystemClipboard final : public ClipboardBackend {
  public:
    void Clear() override {
        if (QClipboard* cb = Board()) cb->clear();
    }

    void SetData(const std::string& format, const std::string& bytes) override {
        QClipboard* cb = Board();
        if (!cb) return;
        // The clipboard keeps its other formats: copy them into the new data.
        auto* data = new QMimeData();
        if (const QMimeData* cur = cb->mimeData()) {
            for (const QString& f : cur->formats()) data->setData(f, cur->data(f));
        }
        if (IsText(format)) {
            data->setText(detail::Q(bytes));
        } else {
            data->setData(detail::Q(MimeTypeFor(format)),
                          QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
        }
        cb->setMimeData(data);
    }

    std::optional<std::string> GetData(const std::string& format) override {
        QClipboard* cb = Board();
        const QMimeData* cur = cb ? cb->mimeData() : nullptr;
        if (!cur) return std::nullopt;
        if (IsText(format)) {
            if (!cur->hasText()) return std::nullopt;
            return detail::S(cur->text());
        }
        const QString mime = detail::Q(MimeTypeFor(format));
        if (!cur->hasFormat(mime)) return std::nullopt;
        const QByteArray b = cur->data(mime);
        return std::string(b.constData(), static_cast<size_t>(b.size()));
    }

    bool HasFormat(const std::string& format) override {
        QClipboard* cb = Board();
        const QMimeData* cur = cb ? cb->mimeData() : nullptr;
        if (!cur) return false;
        return IsText(format) ? cur->hasText() : cur->hasFormat(detail::Q(MimeTypeFor(format)));
    }

  private:
    static QClipboard* Board() {
        return qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::clipboard()
                                                                         : nullptr;
    }
};
}  // namespace

std::string MimeTypeFor(std::string_view format) {
    if (format == kTextFormat) return "text/plain";
    // Already a MIME type: as it is.
    if (format.find('/') != std::string_view::npos) return std::string(format);
    std::string r = "application/x-";
    bool dash = false;
    for (unsigned char c : format) {
        if (std::isalnum(c)) {
            if (dash && r.back() != '-') r += '-';
            dash = false;
            r += static_cast<char>(std::tolower(c));
        } else {
            dash = true;
        }
    }
    if (r.back() == '-') r.pop_back();
    return r;
}

std::unique_ptr<ClipboardBackend> MakeSystemClipboard() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    return std::make_unique<SystemClipboard>();
}

}  // namespace qtview
