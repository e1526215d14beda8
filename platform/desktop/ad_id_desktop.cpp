/*
 * Answers requests for the advertising identifier: Request only collects callbacks, and the next
 * Poll works out one answer for all of them. An override is used as it stands; otherwise the
 * identifier comes from a file, made anew when that holds no UUID. Nothing is cached, so a later
 * batch reads the file again.
 */
#include "platform/desktop/ad_id_desktop.h"

#include <sys/stat.h>

#include <cctype>
#include <random>

#include "platform/pure/bounded_file.h"

namespace plat {

AdIdProviderDesktop::AdIdProviderDesktop(std::filesystem::path data_dir,
                                         std::optional<std::string> override_id)
    : dataDir_(std::move(data_dir)), override_(std::move(override_id)) {}

void AdIdProviderDesktop::Poll() {
    if (waiting_.empty()) return;
    AdIdAnswer answer;
    if (override_) {
        answer.id = *override_;
        // An empty override answers with no identifier and tracking off. The text is not checked
        // with IsUuid.
        answer.trackingEnabled = !override_->empty();
    } else {
        answer = LoadOrCreate(dataDir_ / "adid");
    }
    std::vector<AdIdCallback> batch;
    // A callback that calls Request again joins the emptied list and is answered by the next Poll.
    batch.swap(waiting_);
    for (auto& done : batch)
        if (done) done(answer);
}

std::string AdIdProviderDesktop::NewUuid4() {
    std::random_device device;
    unsigned char b[16];
    for (int i = 0; i < 16; i += 4) {
        // Four 32-bit draws fill the 16 bytes, low byte first.
        uint32_t r = device();
        for (int k = 0; k < 4; ++k)
            b[i + k] = static_cast<unsigned char>(r >> (8 * k));
    }
    // The low four bits stay random: 0xab becomes 0x4b.
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);  // version 4
    // The low six bits stay random: 0xff becomes 0xbf, so this digit is 8, 9, a or b.
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give groups of 8-4-4-4-12 digits, which puts them at
        // 8, 13, 18 and 23, where IsUuid looks.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += kHex[b[i] >> 4];
        out += kHex[b[i] & 15];
    }
    return out;
}

// Checks the shape only: either letter case passes, and version and variant are not looked at.
bool AdIdProviderDesktop::IsUuid(const std::string& text) {
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

AdIdAnswer AdIdProviderDesktop::LoadOrCreate(const std::filesystem::path& file) {
    AdIdAnswer answer;
    answer.trackingEnabled = true;
    std::string why;
    // One identifier and a newline; anything much longer is not ours.
    if (std::optional<std::string> text = ReadRegularFile(file, 4096, &why)) {
        std::string stored = text->substr(0, text->find('\n'));
        while (!stored.empty() && std::isspace(static_cast<unsigned char>(stored.back())))
            stored.pop_back();
        if (IsUuid(stored)) {
            // An older build left it readable by everyone.
            struct stat st {};
            if (::stat(file.c_str(), &st) == 0 && (st.st_mode & 077) != 0)
                ::chmod(file.c_str(), 0600);
            answer.id = stored;
            return answer;
        }
    }
    // First run, or a damaged file: a new identifier for this install.
    answer.id = NewUuid4();
    RemoveLeftoverTemporaries(file);
    // A failed write still returns the new identifier, with the error beside it; the next load
    // then makes a different one.
    if (auto failed = WritePrivateFileAtomic(file, answer.id + "\n"))
        answer.error =
            "cannot store the advertising identifier in " + file.string() + ": " + *failed;
    return answer;
}

}  // namespace plat
