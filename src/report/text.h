#pragma once
// Report text built in memory before it is written: words, whole numbers and
// reals in fixed-point notation, each written exactly as the C library's
// printf writes it (and so as a C++ stream in the "C" locale does), at a
// fraction of the cost of a formatted stream insertion.

#include <ostream>
#include <string>
#include <string_view>

namespace tarven {

// A real in fixed-point notation with `decimals` digits after the point,
// as printf("%.*f") writes it.
struct Fixed {
  double value;
  int decimals;
};

struct TextBuilder {
  std::string text;
};

TextBuilder& operator<<(TextBuilder& to, std::string_view words);
TextBuilder& operator<<(TextBuilder& to, char c);
TextBuilder& operator<<(TextBuilder& to, int number);
TextBuilder& operator<<(TextBuilder& to, long long number);
TextBuilder& operator<<(TextBuilder& to, Fixed real);

// One row of the console: its items are gathered, then written with the
// row's line end in one piece and flushed when the row goes out of scope,
// as every console line is flushed at its end:
//   ConsoleRow(out) << "Site           : \t" << site;
class ConsoleRow {
 public:
  explicit ConsoleRow(std::ostream& console) : console_(console) {}
  ~ConsoleRow();
  ConsoleRow(const ConsoleRow&) = delete;
  ConsoleRow& operator=(const ConsoleRow&) = delete;

  template <typename Item>
  ConsoleRow& operator<<(const Item& item) {
    row_ << item;
    return *this;
  }

 private:
  std::ostream& console_;
  TextBuilder row_;
};

}  // namespace tarven
