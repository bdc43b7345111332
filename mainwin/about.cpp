/*
 * Builds the rich text that names the version, licence and files in use, and opens the user guide
 * installed beside the program. Nothing is kept between calls: paths come in as arguments, and
 * opening and reporting go through the caller's functions.
 */
#include "mainwin/about.h"

#include <system_error>

#include <QUrl>

#include "table/protein_table.h"
#include "veltrano/version.h"

namespace veltrano {

namespace {

// Without the "bin/.." a path beside the program has.
QString shown(const std::filesystem::path& path)
{
    // The paths go into rich text, so a folder named "a<b" must be escaped or its name would be
    // taken for markup.
    return QString::fromStdString(path.lexically_normal().string()).toHtmlEscaped();
}

}  // namespace

QString aboutText(const std::filesystem::path& recordFile, const std::optional<std::filesystem::path>& tableFile)
{
    const QString table = tableFile ? shown(*tableFile)
                                    : QStringLiteral("none found; the food lists need %1 beside the record file")
                                          .arg(QLatin1String(kProteinTableFileName));
    // One arg call with all four values fills the places in a single pass, so a path that itself
    // holds "%4" stays as it is.
    return QStringLiteral(
               "<p><b>Veltrano %1</b></p><p>%2.</p>"
               "<p>Free software under the MIT licence: see the file copyright that comes with it.</p>"
               "<p>Record file: %3<br>Food table: %4</p>"
               "<p>Protein values: the shipped table's foods (in sources.csv beside it) and the reference foods "
               "carry their NDB numbers in the USDA National Nutrient Database for Standard Reference, a work "
               "of the U.S. government in the public domain. US Department of Agriculture, Agricultural "
               "Research Service, Nutrient Data Laboratory. USDA National Nutrient Database for Standard "
               "Reference, Release 28. Version Current: September 2015, slightly revised May 2016.</p>")
        .arg(QLatin1String(kVersion), QLatin1String(kDescription), shown(recordFile), table);
}

std::filesystem::path userGuidePath(const std::filesystem::path& programFolder)
{
    // Works on the path's text alone, without the disk: /usr/bin gives
    // /usr/share/doc/veltrano/user-guide.md.
    return (programFolder / ".." / "share" / "doc" / "veltrano" / "user-guide.md").lexically_normal();
}

void openUserGuide(const std::filesystem::path& programFolder, const OpenUrl& openUrl,
                   const std::function<void(const Fault&)>& tell)
{
    const std::filesystem::path guide = userGuidePath(programFolder);
    std::error_code error;
    // With an error code this does not throw; a failed lookup counts as no guide.
    if (!std::filesystem::is_regular_file(guide, error)) {
        tell(faultOf("The user guide is not installed: it belongs in " + guide.string()));
        return;
    }
    // Captured by copy, since the viewer may answer after this function has returned.
    openUrl(QUrl::fromLocalFile(QString::fromStdString(guide.string())),
            [tell, guide] { tell(faultOf("No program opened the user guide: it is " + guide.string())); });
}

}  // namespace veltrano
