// Helpers for the best-list tests: rows as the labels and the profile file
// hold them, a seeded profile, today's date as a list row shows it.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "store/profile_names.h"
#include "store/profile_rows.h"
#include "results/best_list_form.h"
#include "tests/program_run_support.h"
#include "toolkit/ini_file.h"

namespace bestlist {

struct Row {
  std::string name;  // date and nickname
  std::string time;
  friend bool operator==(const Row&, const Row&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Row& r) {
  return os << "{" << tk::cp1252ToUtf8(r.name) << " | " << r.time << "}";
}

inline Row DefaultRow() { return {std::string(DefaultNameText), std::string(DefaultTimeText)}; }

// A row of a player on a fixed day; nick with blanks as 0x20.
inline Row PlayerRow(const std::string& nick, const std::string& time, const std::string& day = "03.04.2005") {
  return {day + "  " + nick, time};
}

// Ten rows: the given ones on top, defaults below.
inline std::vector<Row> TenRows(std::vector<Row> top) {
  while (top.size() < 10) top.push_back(DefaultRow());
  return top;
}

// The front labels' rows.
inline std::vector<Row> ShownRows() {
  std::vector<Row> rows;
  for (int i = 0; i < 10; ++i) rows.push_back({testrun::List().ListLabels[i][0]->Caption(), testrun::List().ListLabels[i][1]->Caption()});
  return rows;
}

// The shadow labels' rows.
inline std::vector<Row> ShadowRows() {
  std::vector<Row> rows;
  for (int i = 0; i < 10; ++i) rows.push_back({testrun::List().ShadowLabels[i][0]->Caption(), testrun::List().ShadowLabels[i][1]->Caption()});
  return rows;
}

inline std::vector<Row> FileRows(const testrun::ProgramRun& run) {
  tk::IniFile ini(run.profilePath().string());
  std::vector<Row> rows;
  for (int i = 0; i < 10; ++i) rows.push_back({LoadNameText(ini, i), LoadTimeText(ini, i)});
  return rows;
}

// An empty text cannot be stored as such (an empty value reads as the
// default): a row's empty text is stored as a damaged value, which reads back
// as empty.
inline void SeedFile(const testrun::ProgramRun& run, const std::vector<Row>& rows) {
  tk::IniFile ini(run.profilePath().string());
  for (int i = 0; i < 10; ++i) {
    SaveRow(ini, i, rows[i].time, rows[i].name);
    if (rows[i].time.empty()) ini.WriteString(TimesSection, TimeKey(i), "1");
    if (rows[i].name.empty()) ini.WriteString(NamesSection, NameKey(i), "1");
  }
}

// The date part of a row filled today, with its two blanks.
inline std::string Today() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%d.%m.%Y  ", &local);
  return buf;
}

inline tk::TColor FrontColor(int row, int column) { return testrun::List().ListLabels[row][column]->font().Color; }

}  // namespace bestlist
