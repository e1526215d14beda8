/*
 * Puts each special file from `SpecialFiles()` in the place of the save, the settings and the
 * identifier, each time in a fresh folder, and runs that file's reader on it. The save and
 * settings readers must refuse it, while the identifier must still come back as a valid UUID.
 */
#include <gtest/gtest.h>

#include "core/save_file.h"
#include "engine/log.h"
#include "platform/desktop/ad_id_desktop.h"
#include "platform/settings.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Special;
using testsupport::SpecialFiles;

// Every file the game reads from its data folder goes through the same refusal.
TEST(BoundedFile, NoDataFileWedgesTheReaders) {
    eng::Log::SetEcho(false);
    for (const Special& s : SpecialFiles()) {
        testsupport::TempDir dir;
        s.make(dir.Path() / "data");
        s.make(dir.Path() / "settings.json");
        s.make(dir.Path() / "adid");

        SaveFile::Loaded loaded = SaveFile::Load(dir.Path() / "data", PlayerInfo{}, {});
        EXPECT_EQ(loaded.outcome, SaveFile::Outcome::Unreadable) << s.name;

        plat::Settings settings = *plat::Settings::FromDefaults("{}", nullptr);
        std::string error;
        EXPECT_FALSE(settings.ApplyFile(dir.Path() / "settings.json", nullptr, &error)) << s.name;
        // The refusal must give the reason listed for that kind of file, so failing for some other
        // cause does not pass.
        EXPECT_NE(error.find(s.reason), std::string::npos) << s.name << ": " << error;

        // A new identifier takes the place of whatever stood there.
        plat::AdIdAnswer id = plat::AdIdProviderDesktop::LoadOrCreate(dir.Path() / "adid");
        EXPECT_TRUE(plat::AdIdProviderDesktop::IsUuid(id.id)) << s.name;
        // Where a folder still stands at the path, only the UUID is checked. `symlink_status` does
        // not follow links, so a link left in place would fail.
        if (!fs::is_directory(dir.Path() / "adid")) {
            EXPECT_EQ(id.error, "") << s.name;
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.Path() / "adid"))) << s.name;
        }
    }
    eng::Log::Reset();
}

}  // namespace
