// Country formats from the user's locale: the date order, the date and time separators and the
// 12- or 24-hour clock, taken from the locale's short date and time formats.
#include <QLocale>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/dos.h"
#include "platform/nls.h"
#include "platform/nls/qt_text.h"

namespace {

constexpr ULONG kMonthDayYear = 0;
constexpr ULONG kDayMonthYear = 1;
constexpr ULONG kYearMonthDay = 2;
constexpr UCHAR kClock24 = 0x01;
constexpr ULONG kCodePage = 437;
// The C locale's separators, also used where the locale's own cannot be held in code page 437.
constexpr char kCDateSeparator = '/';
constexpr char kCTimeSeparator = ':';

// One run of a format letter ("dd", "MMM", "AP") and the literal text written before it.
struct FormatField {
  QChar letter;
  qsizetype count;
  QString textBefore;
};

bool IsFieldLetter(QChar c) { return QStringLiteral("dMyHhmszAat").contains(c); }

// Appends the quoted literal that starts at format[i] (a quote) to text; returns the index after
// it. Two quotes in a row stand for one.
qsizetype AppendQuoted(const QString& format, qsizetype i, QString& text) {
  for (++i; i < format.size(); ++i) {
    if (format[i] != u'\'') {
      text += format[i];
    } else if (i + 1 < format.size() && format[i + 1] == u'\'') {
      text += u'\'';
      ++i;
    } else {
      return i + 1;
    }
  }
  return i;
}

std::vector<FormatField> FieldsOf(const QString& format) {
  std::vector<FormatField> fields;
  QString pending;
  for (qsizetype i = 0; i < format.size();) {
    const QChar c = format[i];
    if (c == u'\'') {
      i = AppendQuoted(format, i, pending);
    } else if (IsFieldLetter(c)) {
      qsizetype end = i;
      while (end < format.size() && format[end] == c) ++end;
      fields.push_back({c, end - i, pending});
      pending.clear();
      i = end;
    } else {
      pending += c;
      ++i;
    }
  }
  return fields;
}

bool IsDateField(const FormatField& field) {
  const bool weekday = field.letter == u'd' && field.count > 2;
  return !weekday && (field.letter == u'd' || field.letter == u'M' || field.letter == u'y');
}

// The first visible character of the text between two fields, when code page 437 holds it as a
// punctuation mark; otherwise the fallback.
char SeparatorOf(const QString& between, char fallback) {
  const auto visible =
      std::find_if(between.begin(), between.end(), [](QChar c) { return !c.isSpace(); });
  if (visible == between.end() || visible->isLetterOrNumber()) return fallback;
  const std::string cp437 = zyl::nls::ToCp437(QString(*visible));
  if (cp437.size() != 1 || zyl::nls::FromCp437(cp437) != QString(*visible)) return fallback;
  return cp437[0];
}

struct CountryFormats {
  ULONG dateOrder = kMonthDayYear;
  char dateSeparator = kCDateSeparator;
  char timeSeparator = kCTimeSeparator;
  bool clock24 = true;
};

void ReadDateFormat(const QString& format, CountryFormats& formats) {
  std::vector<FormatField> fields = FieldsOf(format);
  std::erase_if(fields, [](const FormatField& field) { return !IsDateField(field); });
  if (fields.size() < 2) return;
  if (fields[0].letter == u'y') {
    formats.dateOrder = kYearMonthDay;
  } else if (fields[0].letter == u'd') {
    formats.dateOrder = kDayMonthYear;
  } else {
    formats.dateOrder = kMonthDayYear;
  }
  formats.dateSeparator = SeparatorOf(fields[1].textBefore, kCDateSeparator);
}

void ReadTimeFormat(const QString& format, CountryFormats& formats) {
  const std::vector<FormatField> fields = FieldsOf(format);
  const auto hour = std::find_if(fields.begin(), fields.end(), [](const FormatField& field) {
    return field.letter == u'h' || field.letter == u'H';
  });
  if (hour == fields.end()) return;
  const bool amPm = std::any_of(fields.begin(), fields.end(), [](const FormatField& field) {
    return field.letter == u'A' || field.letter == u'a';
  });
  formats.clock24 = !(hour->letter == u'h' && amPm);
  if (hour + 1 != fields.end()) {
    formats.timeSeparator = SeparatorOf((hour + 1)->textBefore, kCTimeSeparator);
  }
}

// The locale Qt takes for the system's date and time formats: LC_ALL, then LC_TIME, then LANG.
// Read on every call, not cached as QLocale::system() is, so a changed environment is seen.
QLocale UserTimeLocale() {
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return QLocale(QString::fromLocal8Bit(value));
  }
  return QLocale::c();
}

CountryFormats FormatsOf(const QLocale& locale) {
  CountryFormats formats;
  // Qt's C locale spells the month out; the C library's numeric date is month/day/year.
  if (locale.language() == QLocale::C) return formats;
  ReadDateFormat(locale.dateFormat(QLocale::ShortFormat), formats);
  ReadTimeFormat(locale.timeFormat(QLocale::ShortFormat), formats);
  return formats;
}

void SetSeparatorText(CHAR (&field)[2], char separator) {
  field[0] = separator;
  field[1] = '\0';
}

COUNTRYINFO CountryInfoOf(const QLocale& locale, ULONG country) {
  const CountryFormats formats = FormatsOf(locale);
  COUNTRYINFO info{};
  info.country = country;
  info.codepage = kCodePage;
  info.fsDateFmt = formats.dateOrder;
  SetSeparatorText(info.szDateSeparator, formats.dateSeparator);
  SetSeparatorText(info.szTimeSeparator, formats.timeSeparator);
  SetSeparatorText(info.szDecimal, SeparatorOf(locale.decimalPoint(), '.'));
  SetSeparatorText(info.szThousandsSeparator, SeparatorOf(locale.groupSeparator(), ','));
  info.fsTimeFmt = formats.clock24 ? kClock24 : 0;
  return info;
}

}  // namespace

APIRET DosQueryCtryInfo(ULONG cb, const COUNTRYCODE* pcc, COUNTRYINFO* pci, ULONG* pcbActual) {
  if (pci == nullptr) return ERROR_INVALID_PARAMETER;
  const ULONG country = pcc != nullptr ? pcc->country : 0;
  const COUNTRYINFO info = CountryInfoOf(UserTimeLocale(), country);
  const ULONG copied = std::min<ULONG>(cb, sizeof info);
  std::memcpy(pci, &info, copied);
  if (pcbActual != nullptr) *pcbActual = copied;
  return NO_ERROR;
}
