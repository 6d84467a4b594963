// The start-up failure dialog's texts. They live here, not in the interface's translation tables:
// when start-up fails, the interface never loads.
#include "varek/host/start_failure_notice.h"

#include <array>
#include <string_view>

#include "varek/host/app_db_check.h"

namespace varek::host {
namespace {

// Turns a StartFailure into the title, heading, body and button text of a dialog in English,
// Turkish or Uyghur. notice_language comes first and settles the language code, looking into the
// database only where the kind of failure and the file's name allow it. start_failure_notice then
// picks the language table, takes the pair of texts for the problem, puts the path at the {file}
// mark and joins the parts into one body. All texts are constants, so the dialog needs nothing
// that start-up would have had to load.
constexpr const char* kProductName = "Varek Lumo";
// The enum's number is the index into each problems array, so other as 6 means seven entries, 0 to
// 6. A new enumerator before other stops the build here. Without this check a missing entry would
// still compile, since std::array fills the rest with null pointers.
static_assert(static_cast<int>(StartProblem::other) == 6, "one text for each problem");

// What is wrong ({file} stands for the path) and what the user can do.
struct ProblemText {
  // The one text that goes through with_file. A {file} mark in what_to_do would be shown to the
  // user as it stands.
  const char* what;
  const char* what_to_do;
};

struct LanguageTexts {
  const char* heading;
  // In the order of StartProblem; data_folder's second entry is for a folder that is not known.
  std::array<ProblemText, 7> problems;
  // Chosen when the path is empty, so its text has no {file} mark to fill.
  ProblemText unknown_folder;
  // Ends with a space because the reason is appended directly after it.
  const char* details;
  const char* close;
};

// Also the fallback for each language code other than "ug" and "tr". Two entries in the wrong
// order would compile and show the user advice for a different problem.
const LanguageTexts kEnglish{
    "Varek could not start",
    {{
        {"The data folder {file} could not be created or used.",
         "Make sure this path is a folder that you can write to, then start Varek again."},
        {"The library file {file} belongs to another program, so Varek did not open it and changed nothing in it.",
         "Move this file out of its folder: Varek then starts with an empty library, where you can restore a "
         "backup."},
        {"The library file {file} was saved by a newer version of Varek, so this version did not open it and "
         "changed nothing in it.",
         "Install the newer version again, or move the file out of its folder to start with an empty library and "
         "restore a backup there."},
        {"The library file {file} is damaged and could not be read. Nothing in it was changed.",
         "Put back a copy of this file from a backup, or move it out of its folder to start with an empty library "
         "and restore a Varek backup there."},
        {"There is not enough free space on the disk that holds {file}.",
         "Free some space on this disk, then start Varek again. Your books and notes are kept."},
        {"Varek may not read or write {file}.",
         "Fix the permissions of this file and its folder so that your user can read and write them, then start "
         "Varek again."},
        {"Something went wrong while Varek was starting.",
         "Start Varek again. If this keeps happening, the details below tell what failed."},
    }},
    {"The folder for your data could not be found.",
     "Start Varek from your desktop's menu, where your home folder is known."},
    "Details: ",
    "Close",
};

// The mark may stand anywhere in a sentence, because with_file searches for it: the full-disk text
// begins with the path here and ends with it in English.
const LanguageTexts kTurkish{
    "Varek başlatılamadı",
    {{
        {"{file} veri klasörü oluşturulamadı veya kullanılamadı.",
         "Bu yolun yazabileceğiniz bir klasör olduğundan emin olun, ardından Varek'i yeniden başlatın."},
        {"{file} kitaplık dosyası başka bir programa ait; Varek onu açmadı ve içinde hiçbir şeyi değiştirmedi.",
         "Bu dosyayı klasöründen taşıyın: Varek boş bir kitaplıkla başlar ve orada bir yedeği geri "
         "yükleyebilirsiniz."},
        {"{file} kitaplık dosyası Varek'in daha yeni bir sürümüyle kaydedilmiş; bu sürüm onu açmadı ve içinde "
         "hiçbir şeyi değiştirmedi.",
         "Yeni sürümü yeniden yükleyin ya da dosyayı klasöründen taşıyıp boş bir kitaplıkla başlayın ve orada bir "
         "yedeği geri yükleyin."},
        {"{file} kitaplık dosyası hasarlı ve okunamadı. İçinde hiçbir şey değiştirilmedi.",
         "Bu dosyanın bir kopyasını yedekten geri koyun ya da dosyayı klasöründen taşıyıp boş bir kitaplıkla "
         "başlayın ve orada bir Varek yedeğini geri yükleyin."},
        {"{file} dosyasının bulunduğu diskte yeterli boş alan yok.",
         "Bu diskte biraz yer açın, ardından Varek'i yeniden başlatın. Kitaplarınız ve notlarınız korunur."},
        {"Varek {file} dosyasını okuyamıyor veya ona yazamıyor.",
         "Bu dosyanın ve klasörünün izinlerini kullanıcınızın okuyup yazabileceği şekilde düzeltin, ardından "
         "Varek'i yeniden başlatın."},
        {"Varek başlatılırken bir sorun oluştu.",
         "Varek'i yeniden başlatın. Bu sürerse aşağıdaki ayrıntılar neyin başarısız olduğunu gösterir."},
    }},
    {"Verileriniz için klasör bulunamadı.", "Varek'i ev klasörünüzün bilindiği masaüstü menüsünden başlatın."},
    "Ayrıntılar: ",
    "Kapat",
};

// The one right-to-left table. A path or reason in Latin letters lands inside its sentences, which
// is why start_failure_notice wraps both in direction isolates.
const LanguageTexts kUyghur{
    "ۋارېكنى قوزغىتىشقا بولمىدى",
    {{
        {"{file} سانلىق مەلۇمات قىسقۇچىنى قۇرۇشقا ياكى ئىشلىتىشكە بولمىدى.",
         "بۇ يولنىڭ سىز يازالايدىغان قىسقۇچ ئىكەنلىكىنى جەزملەشتۈرۈپ، ۋارېكنى قايتا قوزغىتىڭ."},
        {"{file} كىتابخانا ھۆججىتى باشقا بىر پروگراممىغا تەۋە، شۇڭا ۋارېك ئۇنى ئاچمىدى ۋە ئۇنىڭدىكى ھېچنېمىنى "
         "ئۆزگەرتمىدى.",
         "بۇ ھۆججەتنى قىسقۇچىدىن باشقا يەرگە يۆتكەڭ: ۋارېك قۇرۇق كىتابخانا بىلەن قوزغىلىدۇ، ئۇ يەردە زاپاسنى "
         "ئەسلىگە كەلتۈرەلەيسىز."},
        {"{file} كىتابخانا ھۆججىتى ۋارېكنىڭ يېڭىراق نەشرى تەرىپىدىن ساقلانغان، شۇڭا بۇ نەشرى ئۇنى ئاچمىدى ۋە "
         "ئۇنىڭدىكى ھېچنېمىنى ئۆزگەرتمىدى.",
         "يېڭى نەشرىنى قايتا ئورنىتىڭ، ياكى ھۆججەتنى قىسقۇچىدىن يۆتكەپ قۇرۇق كىتابخانا بىلەن باشلاڭ ۋە ئۇ يەردە "
         "زاپاسنى ئەسلىگە كەلتۈرۈڭ."},
        {"{file} كىتابخانا ھۆججىتى بۇزۇلغان، ئۇنى ئوقۇغىلى بولمىدى. ئۇنىڭدىكى ھېچنېمە ئۆزگەرتىلمىدى.",
         "بۇ ھۆججەتنىڭ زاپاس نۇسخىسىنى ئورنىغا قويۇڭ، ياكى ئۇنى قىسقۇچىدىن يۆتكەپ قۇرۇق كىتابخانا بىلەن باشلاڭ ۋە "
         "ئۇ يەردە ۋارېك زاپىسىنى ئەسلىگە كەلتۈرۈڭ."},
        {"{file} تۇرغان دىسكىدا يېتەرلىك بوش ئورۇن يوق.",
         "بۇ دىسكىدا بىر قىسىم ئورۇن بوشىتىپ، ۋارېكنى قايتا قوزغىتىڭ. كىتابلىرىڭىز ۋە خاتىرىلىرىڭىز ساقلىنىپ "
         "قالىدۇ."},
        {"ۋارېكنىڭ {file} نى ئوقۇش ياكى يېزىش ھوقۇقى يوق.",
         "بۇ ھۆججەت ۋە ئۇنىڭ قىسقۇچىنىڭ ھوقۇقىنى ئىشلەتكۈچىڭىز ئوقۇپ-يازالايدىغان قىلىپ تۈزىتىپ، ۋارېكنى قايتا "
         "قوزغىتىڭ."},
        {"ۋارېك قوزغىلىۋاتقاندا خاتالىق كۆرۈلدى.",
         "ۋارېكنى قايتا قوزغىتىڭ. بۇ داۋاملاشسا، تۆۋەندىكى تەپسىلاتلار نېمىنىڭ مەغلۇپ بولغانلىقىنى كۆرسىتىدۇ."},
    }},
    {"سانلىق مەلۇماتلىرىڭىز ئۈچۈن قىسقۇچ تېپىلمىدى.", "ۋارېكنى ئۈستەل يۈزى تىزىملىكىدىن قوزغىتىڭ."},
    "تەپسىلاتلار: ",
    "تاقاش",
};

// A path keeps its own left-to-right order inside a right-to-left sentence.
std::string isolated(const std::string& path) { return "\u2068" + path + "\u2069"; }

// Replaces the first mark only and returns a text without a mark unchanged. The result is not
// searched again, so a path that itself contains "{file}" stays as it is.
std::string with_file(std::string_view text, const std::string& file) {
  std::string out(text);
  constexpr std::string_view kMark = "{file}";
  if (auto at = out.find(kMark); at != std::string::npos) out.replace(at, kMark.size(), file);
  return out;
}

}  // namespace

framework::FailureNotice start_failure_notice(const StartFailure& failure, const std::string& language) {
  // Codes are compared exactly: "de" or "tr-TR" both give English.
  const LanguageTexts& texts = language == "ug" ? kUyghur : language == "tr" ? kTurkish : kEnglish;
  // Indexing a std::array with [] is not range-checked; the static_assert above and a valid enum
  // value keep it within the seven entries.
  const ProblemText& problem = failure.problem == StartProblem::data_folder && failure.file.empty()
                                   ? texts.unknown_folder
                                   : texts.problems[static_cast<std::size_t>(failure.problem)];
  // An empty path becomes just the two invisible isolate characters. That does not show, because
  // the texts for an unknown folder and for other have no mark.
  std::string file = isolated(failure.file.string());
  // Three paragraphs with blank lines between them: what is wrong, what to do, then the details
  // label with the reason. The reason is isolated too, since it can begin with a path.
  std::string body = with_file(problem.what, file) + "\n\n" + problem.what_to_do + "\n\n" + texts.details +
                     isolated(failure.reason);
  // The last value is true just for Uyghur, the table whose text runs right to left.
  return {kProductName, texts.heading, body, texts.close, language == "ug"};
}

// Gives the language code for start_failure_notice. Each case in which the file must not or cannot
// be asked ends in "en", so the dialog has a language whatever failed.
std::string notice_language(const StartFailure& failure) {
  // Another program's or a damaged file is not read again, even read-only.
  if (failure.problem == StartProblem::not_ours || failure.problem == StartProblem::damaged) return "en";
  // Folder failures carry the folder as their path and general ones carry an empty path, so
  // neither leads to an attempt to read a database.
  if (failure.file.filename() != "app.db") return "en";
  // A file from a newer version passes both tests above, so its user still gets the dialog in the
  // stored language if that can be read.
  return stored_language(failure.file).value_or("en");
}

}  // namespace varek::host
