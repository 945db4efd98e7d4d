// SPDX-License-Identifier: MIT
// A fixture of mpmath's true values, as the distribution tests read it:
// rows by their kind (the first field), each with its fields as written and
// as strtod reads them, and the file's own count of its rows by kind.
#ifndef TESTS_FIXTURE_FILE_H
#define TESTS_FIXTURE_FILE_H

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// One line: its fields after the kind, as written and as strtod reads them
// (a truth beyond the range of a double reads as 0 or infinity; the
// logarithms beside it are what is checked there).
struct FixtureRow {
  std::vector<std::string> text;
  std::vector<double> value;
};

struct Fixture {
  std::map<std::string, std::vector<FixtureRow>> rows;
  std::map<std::string, std::size_t> counted; // by the file's "# rows:" line

  const std::vector<FixtureRow> &Rows(const std::string &kind) const {
    static const std::vector<FixtureRow> none;
    const auto found = rows.find(kind);
    return found == rows.end() ? none : found->second;
  }
};

// tests/fixtures/NAME, each row of kind T with tail_fields fields after its
// kind and every other row with other_fields; a missing file, a field that
// is not a number or a row of the wrong length fails the test that reads it.
inline Fixture ReadFixture(const std::string &name, std::size_t tail_fields,
                           std::size_t other_fields) {
  Fixture read;
  const std::string file = std::string(CHISQ_FIXTURES) + "/" + name;
  std::ifstream in(file);
  EXPECT_TRUE(in) << "missing fixture " << file;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind, field;
    fields >> kind;
    if (kind == "#") {
      if (fields >> field && field == "rows:") {
        std::size_t count;
        while (fields >> field >> count)
          read.counted[field] = count;
      }
      continue;
    }
    FixtureRow row;
    while (fields >> field) {
      char *end;
      row.value.push_back(std::strtod(field.c_str(), &end));
      EXPECT_EQ(*end, '\0') << "not a number: " << field << " in " << line;
      row.text.push_back(field);
    }
    EXPECT_EQ(row.text.size(), kind == "T" ? tail_fields : other_fields)
        << line;
    read.rows[kind].push_back(row);
  }
  return read;
}

#endif
