#include "io/weather.h"

namespace tarven {

namespace {

bool readHeader(TokenCursor& cursor, WeatherHeader& header) {
  WeatherHeader read;
  for (int i = 0; i < 3; ++i)
    if (!skipWord(cursor)) return false;
  if (!readWord(cursor, read.site)) return false;
  if (!skipWord(cursor)) return false;
  if (!readDouble(cursor, read.latitude)) return false;
  for (int i = 0; i < 21; ++i)
    if (!skipWord(cursor)) return false;
  header = std::move(read);
  return true;
}

bool readRecord(TokenCursor& cursor, WeatherDay& day) {
  WeatherDay read;
  // columns 8, 10 and 11 are read as reals and dropped
  if (!readInt(cursor, read.year) || !readInt(cursor, read.day) || !readInt(cursor, read.month) ||
      !readInt(cursor, read.doy) || !readDouble(cursor, read.real1) ||
      !readDouble(cursor, read.tmax) || !readDouble(cursor, read.tmin) || !skipReal(cursor) ||
      !readDouble(cursor, read.real5) || !skipReal(cursor) || !skipReal(cursor))
    return false;
  read.tmean = (read.tmax + read.tmin) * 0.5;
  day = read;
  return true;
}

}  // namespace

void parseWeatherFile(std::string_view text, WeatherFile& file) {
  file.opened = true;
  file.cursor = TokenCursor{text};
  file.headerComplete = readHeader(file.cursor, file.header);
  WeatherDay previous;  // delivered in place of a record that cannot be read
  for (int k = 0; k < seasonRecords; ++k) {
    if (file.cursor.stop == TokenStop::none && readRecord(file.cursor, file.records[k])) {
      previous = file.records[k];
      ++file.recordsRead;
    } else {
      if (file.stopRecord == 0 && file.headerComplete) file.stopRecord = k + 1;
      file.records[k] = previous;
    }
  }
}

void weatherOpen(const std::string& fileName, WeatherReader& reader, std::string& site,
                 double& latitude) {
  if (!reader.loaded || reader.loadedName != fileName) {
    reader.file = WeatherFile{};
    std::string text;
    if (reader.fileSystem.readFile(fileName, text)) {
      dropByteOrderMark(text);
      parseWeatherFile(text, reader.file);
    }
    reader.file.cursor = TokenCursor{};  // the text is gone once loaded
    reader.loaded = true;
    reader.loadedName = fileName;
  }
  reader.nextRecord = 0;
  reader.isOpen = reader.file.opened;
  if (!reader.file.opened) {
    reader.err << "File *** could not open!";
    return;
  }
  if (reader.file.headerComplete) {
    site = reader.file.header.site;
    latitude = reader.file.header.latitude;
  }
}

void weatherRead(WeatherReader& reader, WeatherDay& rec) {
  if (reader.isOpen && reader.nextRecord < seasonRecords) {
    rec = reader.file.records[reader.nextRecord++];
  } else {
    rec = WeatherDay{};  // nothing can be read from a file that is not open
  }
}

void weatherClose(WeatherReader& reader) {
  reader.isOpen = false;
  reader.nextRecord = 0;
}

}  // namespace tarven
