// The compiled part of the Python module `tarven` (imported as
// tarven._tarven): the conversion between Python's values and those of the
// layer under the programming interfaces (src/api), and the class RunInput
// with one attribute per field. Runs release the interpreter lock while the
// model works. The pure-Python layer in tarven/__init__.py turns the column
// tables returned here into data frames.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "api/api.h"

namespace py = pybind11;
using namespace pybind11::literals;

namespace tarven::python {
namespace {

using api::SharedWeather;

// ---------------------------------------------------------------- text

// Bytes of the files as Python text: UTF-8, with any other byte kept as a
// lone surrogate (as os.fsdecode does), so that every name round-trips.
py::str toPython(std::string_view bytes) {
  // With "surrogateescape", a byte that is not valid UTF-8 becomes a lone surrogate from U+DC80 to
  // U+DCFF, and toBytes turns it back into the same byte, so any file name survives the trip into
  // Python and back. The call returns a new reference, which reinterpret_steal takes over.
  PyObject* text =
      PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "surrogateescape");
  // A null result means Python has already set an exception, and error_already_set carries it up
  // to the caller.
  if (!text) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(text);
}

std::string toBytes(const py::handle& text) {
  // This is the reverse of toPython. A str that holds a surrogate outside the escaped range cannot
  // be encoded, and Python's encode raises UnicodeEncodeError for it.
  return py::bytes(text.attr("encode")("utf-8", "surrogateescape"));
}

// Each line goes through toPython, so message lines that contain undecodable bytes still become
// str values.
py::list texts(const std::vector<std::string>& lines) {
  py::list list;
  for (const std::string& line : lines) list.append(toPython(line));
  return list;
}

// Only the bare class name is returned, without its module: "int" for 3, "float64" for a numpy
// float.
std::string typeName(const py::handle& value) {
  return py::str(py::type::handle_of(value).attr("__name__"));
}

// The type name is put in front of repr, so a list holding 1 is described as "list [1]".
std::string described(const py::handle& value) {
  return typeName(value) + " " + py::repr(value).cast<std::string>();
}

// ---------------------------------------------------------------- run input fields

py::tuple fieldNames() { return py::tuple(py::cast(api::runInputFieldNames())); }

// An unknown name raises TypeError rather than KeyError. difflib's get_close_matches is asked for
// at most one field name close enough to the one given, under its default cutoff, and that name is
// offered as a suggestion when one is found.
const RunInputField& knownField(const std::string& name) {
  if (const RunInputField* field = findRunInputField(name)) return *field;
  std::string message = "RunInput has no field '" + name + "'";
  py::list close = py::module_::import("difflib").attr("get_close_matches")(name, fieldNames(), 1);
  if (!close.empty()) message += "; did you mean '" + py::str(close[0]).cast<std::string>() + "'?";
  throw py::type_error(message);
}

// numpy's bool_ is recognised by its type name, so numpy never has to be imported here. Both kinds
// of bool are refused wherever a number is wanted, even though Python counts bool as an int.
bool isBool(const py::handle& value) {
  return PyBool_Check(value.ptr()) || typeName(value) == "bool_";
}

// A Python value as a value of the field's kind; TypeError naming the field
// for a value of another type (the range is checked when it is set).
FieldValue fromPython(const RunInputField& field, const py::handle& value) {
  const std::string name = field.name;
  switch (fieldKind(field)) {
    case FieldKind::word: {
      // A word field takes a str, or any path-like object after it has been passed through
      // os.fspath. A path given as bytes comes back from fspath as bytes, so it fails the next
      // check and raises TypeError.
      py::object text = py::reinterpret_borrow<py::object>(value);
      if (!PyUnicode_Check(text.ptr()) && py::hasattr(text, "__fspath__"))
        text = py::module_::import("os").attr("fspath")(text);
      if (!PyUnicode_Check(text.ptr()))
        throw py::type_error(name + " must be a str, not " + described(value));
      // The text is stored as its UTF-8 bytes, with escaped surrogates turned back into the bytes
      // they stand for.
      return toBytes(text);
    }
    case FieldKind::whole: {
      // Anything with __index__ is accepted, such as int or a numpy integer. A float such as 3.0
      // has no __index__, so it is refused here instead of being silently truncated.
      if (isBool(value) || !PyIndex_Check(value.ptr()))
        throw py::type_error(name + " must be a whole number (int), not " + described(value));
      py::object number = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
      if (!number) throw py::error_already_set();
      int overflow = 0;
      // Here overflow is only set for values beyond the range of long long. The narrower range of
      // the field is left to the setter.
      const long long n = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
      if (overflow != 0)
        throw py::value_error(name + " " + py::repr(value).cast<std::string>() +
                              " does not fit a whole number of 32 bits");
      return n;
    }
    // Both real kinds fall through to the shared conversion below the switch.
    case FieldKind::single:
    case FieldKind::real:
      break;
  }
  // Without this check, PyFloat_AsDouble would turn True into 1.0. str and bytes are refused up
  // front as well, so that they get the message that names the field.
  const bool text = isBool(value) || PyUnicode_Check(value.ptr()) || PyBytes_Check(value.ptr());
  const double x = text ? -1.0 : PyFloat_AsDouble(value.ptr());
  // -1.0 is also a valid value, so only PyErr_Occurred tells a failed conversion apart. The Python
  // error is cleared so that the TypeError naming the field replaces it. Any object with __float__
  // or __index__ gets through this step, so 3 becomes 3.0.
  if (text || (x == -1.0 && PyErr_Occurred())) {
    PyErr_Clear();
    throw py::type_error(name + " must be a real number, not " + described(value));
  }
  return x;
}

py::object valueToPython(const FieldValue& value) {
  // The alternatives are tried in the order str, int, float.
  if (const auto* word = std::get_if<std::string>(&value)) return toPython(*word);
  if (const auto* n = std::get_if<long long>(&value)) return py::int_(*n);
  return py::float_(std::get<double>(value));
}

// Every value is converted before setRunInputFields is called. A wrong type or an unknown name
// anywhere in the mapping therefore raises before any field of the input is set. Keyword arguments
// arrive as a dict, so they go through the same path.
void setFields(RunInput& input, const py::handle& mapping) {
  if (mapping.is_none()) return;
  if (!PyDict_Check(mapping.ptr()))
    throw py::type_error("the fields of a RunInput are given as a dict or as keywords, not " +
                         typeName(mapping));
  api::Record record;
  for (auto [key, value] : py::reinterpret_borrow<py::dict>(mapping)) {
    if (!PyUnicode_Check(key.ptr()))
      throw py::type_error("a RunInput field name is a str, not " + typeName(key));
    // The record is keyed by the name in the field table, not by the key exactly as the caller
    // wrote it.
    const RunInputField& field = knownField(key.cast<std::string>());
    record.emplace_back(field.name, fromPython(field, value));
  }
  api::setRunInputFields(input, record);
}

// A Python dict keeps insertion order, so the keys come out in the order of runInputRecord.
py::dict fieldsDict(const RunInput& input) {
  py::dict fields;
  for (const auto& [name, value] : api::runInputRecord(input))
    fields[name.c_str()] = valueToPython(value);
  return fields;
}

// ---------------------------------------------------------------- tables

// A column table as (name, kind, values, mask): kind "count", "whole" (with
// the mask, true where empty), "real", "text" (None where empty) or "date"
// (numpy datetime64[D], NaT where empty).
py::list columns(const api::Table& table) {
  // This list is indexed by the integer value of ColumnType, so it must stay in the same order as
  // that enum.
  static const char* const kinds[] = {"count", "whole", "real", "text", "date"};
  py::list out;
  for (const api::Column& c : table) {
    const auto n = static_cast<py::ssize_t>(c.size());
    py::object values;
    if (c.type == api::ColumnType::real) {
      // When no base object is given, pybind11 copies the data, so the array stays valid after the
      // table is gone.
      values = py::array_t<double>(n, c.reals.data());
    } else if (c.type == api::ColumnType::text) {
      py::list texts;
      for (std::size_t i = 0; i < c.size(); ++i)
        texts.append(c.missing[i] ? py::object(py::none()) : py::object(toPython(c.texts[i])));
      values = texts;
    } else {
      // Count, whole and date columns all start from the int64 values. For dates, an empty entry
      // is set to the smallest int64, which numpy reads as NaT. The view then reads each value as
      // a number of days since 1970-01-01, so 0 becomes 1970-01-01.
      py::array_t<std::int64_t> wholes(n, c.wholes.data());
      if (c.type == api::ColumnType::date) {
        for (py::ssize_t i = 0; i < n; ++i)
          if (c.missing[i]) wholes.mutable_at(i) = std::numeric_limits<std::int64_t>::min();  // NaT
        values = wholes.attr("view")("datetime64[D]");
      } else {
        values = wholes;
      }
    }
    // The missing flags are copied as bytes and then viewed as numpy bool, giving True where an
    // entry is empty.
    py::object mask = py::array_t<std::uint8_t>(n, c.missing.data()).attr("view")("bool");
    out.append(py::make_tuple(c.name, kinds[static_cast<int>(c.type)], values, mask));
  }
  return out;
}

// A table given as CSV bytes and the name it is reported under.
api::CsvText csvText(const py::bytes& text, const py::str& name) {
  // The CSV bytes are passed on unchanged; only the name is encoded.
  return {std::string(text), toBytes(name)};
}

// The work done with the interpreter lock released: no Python object is
// touched while the model runs.
template <typename Work>
auto released(Work&& work) {
  // The lock is taken again when free goes out of scope, after work has returned its C++ value.
  // Because of this, work must neither touch nor return a Python object.
  py::gil_scoped_release free;
  return work();
}

// Each value is cast to RunInput and copied into the map. The cast raises if a value is not a
// RunInput.
std::map<std::string, RunInput> runInputsByName(const py::dict& runInputs) {
  std::map<std::string, RunInput> byName;
  for (const auto& [name, input] : runInputs) byName[toBytes(name)] = input.cast<const RunInput&>();
  return byName;
}

}  // namespace
}  // namespace tarven::python

PYBIND11_MODULE(_tarven, m) {
  using namespace tarven;
  using namespace tarven::python;
  m.doc() = "The compiled core of the tarven module; use the functions of tarven itself.";

  // faults of files and tables, raised by the Python layer as tarven.InputError;
  // FieldValueError and api::UsageFault are std::invalid_argument: ValueError
  py::register_exception<api::InputFault>(m, "InputFault", PyExc_ValueError);

  py::class_<RunInput> runInput(m, "RunInput", R"(The 66 values of a run input file.

RunInput(fields=None, /, **values): fields not given keep the reset values
that a reading leaves (0, or an empty word). Attributes carry the names of
RunInput.fields(); whole numbers are int, reals float, words str.)");
  runInput
      .def(py::init([](const py::object& fields, const py::kwargs& values) {
             RunInput input;
             setFields(input, fields);
             setFields(input, values);
             return input;
           }),
           py::arg("fields") = py::none(), py::pos_only())
      .def_static("fields", &fieldNames, "The names of the 66 fields, in the order of the file.")
      .def("to_dict", &fieldsDict, "The fields as a dict, in the order of the file.")
      .def(
          "text", [](const RunInput& self) { return toPython(formatRunInput(self)); },
          "The run input file's text, in the layout of examples/.");
  // The attributes can be changed, so instances are made unhashable and cannot serve as dict keys
  // or set members.
  runInput.attr("__hash__") = py::none();
  for (const RunInputField& field : runInputFields) {
    // f points into runInputFields itself, not into a copy made by the loop, so the getter and
    // setter can keep the pointer.
    const RunInputField* f = &field;
    runInput.def_property(field.name, py::cpp_function([f](const RunInput& self) {
                            return valueToPython(fieldValue(self, *f));
                          }),
                          py::cpp_function([f](RunInput& self, const py::handle& value) {
                            // Setting one attribute goes through the same record path as the
                            // constructor, with a record of one entry, so the same checks apply to
                            // it.
                            api::setRunInputFields(self, {{f->name, fromPython(*f, value)}});
                          }));
  }

  m.def(
      "parse_run_input",
      [](const py::bytes& content, const py::str& name) {
        // The content bytes are parsed as they are. The result is returned as a tuple of the
        // RunInput and a list of the checker's error lines.
        const api::ParsedRunInput parsed = api::parseRunInput(content, toBytes(name));
        return py::make_tuple(parsed.input, texts(parsed.errors));
      },
      "The run input as the program reads the file's bytes, and the checker's errors.");

  // site and latitude, None where the weather header was never read
  const auto place = [](const auto& weatherOrRun) {
    // This lambda is generic, so the same code serves both WeatherData and Run.
    const auto header = api::placeOf(weatherOrRun);
    return header ? py::make_tuple(toPython(header->site), header->latitude)
                  : py::make_tuple(py::none(), py::none());
  };
  // WeatherData is held by shared_ptr, so a single parsed file can be shared by many runs without
  // being copied.
  py::class_<api::WeatherData, std::shared_ptr<api::WeatherData>>(m, "WeatherData")
      .def_property_readonly("place", [place](const api::WeatherData& w) { return place(w); })
      .def_property_readonly("source", [](const api::WeatherData& w) { return toPython(w.source); })
      .def_property_readonly("records_read",
                             [](const api::WeatherData& w) { return w.file.recordsRead; })
      .def_property_readonly("errors", [](const api::WeatherData& w) { return texts(w.errors); })
      .def_property_readonly("warnings",
                             [](const api::WeatherData& w) { return texts(w.warnings); })
      .def("columns", [](const api::WeatherData& w) { return columns(api::weatherRecords(w)); });

  // the weather is shared, never changed: Python holds it as a mutable
  // object only because pybind11 needs one
  const auto shared = [](SharedWeather w) { return std::const_pointer_cast<api::WeatherData>(w); };
  m.def("parse_weather", [shared](const py::bytes& content, const py::str& name) {
    return shared(api::parseWeather(content, toBytes(name)));
  });
  m.def("parse_season_weather", [shared](const py::bytes& content, const py::str& name, int year,
                                         int month, int day) {
    // The date is passed on as a CalendarDate built from year, month and day, in that order.
    return shared(api::parseSeasonWeather(content, toBytes(name), CalendarDate{year, month, day}));
  });
  m.def("weather_from_columns",
        [shared](const py::str& site, double latitude, const py::dict& c, bool seasonOrder) {
          api::WeatherColumns weather{toBytes(site), latitude, {}, seasonOrder};
          for (const auto& [name, values] : c) {
            // Each column is converted to float64, so a list [1, 2] arrives as 1.0 and 2.0. It is
            // then copied under its encoded name.
            const auto column = py::array_t<double, py::array::forcecast>::ensure(values);
            weather.columns[toBytes(name)].assign(column.data(), column.data() + column.size());
          }
          return shared(api::weatherFromColumns(weather));
        });

  py::class_<api::Run, std::shared_ptr<api::Run>>(m, "Run")
      .def_property_readonly("place", [place](const api::Run& r) { return place(r); })
      .def("stage_columns", [](const api::Run& r) { return columns(api::stagesTable(r)); })
      .def("daily_columns", [](const api::Run& r) { return columns(api::dailyTable(r)); })
      .def("parameters",
           [](const api::Run& r) {
             py::dict p;
             // Each value is converted by pybind11 from whatever type api::parameters gives for
             // it.
             for (const auto& [name, value] : api::parameters(r)) p[name.c_str()] = value;
             return p;
           })
      .def("messages", [](const api::Run& r) { return texts(api::messages(r)); });

  m.def("run", [](const RunInput& input, std::shared_ptr<api::WeatherData> weather) {
    // The model runs without the lock, and the weather's shared_ptr keeps it alive meanwhile. The
    // result is moved into a shared_ptr, as the Run class holds it.
    return std::make_shared<api::Run>(released([&] { return api::run(input, weather); }));
  });

  // run inputs and weathers checked by the Python layer, one of each per run
  m.def("run_many_columns", [](const std::vector<RunInput>& inputs,
                               const std::vector<std::shared_ptr<api::WeatherData>>& weathers,
                               const py::list& runNames, unsigned threads) {
    std::vector<std::string> names;
    // The names are encoded and the weathers converted while the lock is still held, because none
    // of this may happen inside released.
    for (const py::handle name : runNames) names.push_back(toBytes(name));
    const std::vector<SharedWeather> shared(weathers.begin(), weathers.end());
    // The tables are turned into Python columns only after the lock has been taken again.
    return columns(released([&] { return api::runManyTable(inputs, shared, names, threads); }));
  });

  m.def("default_threads", &api::defaultThreads);

  // When hasAnalysis is false, the module simply has no calibrate or sensitivity attribute.
  if (api::hasAnalysis()) {
    m.def("calibrate",
          [](const py::bytes& observations, const py::str& observationsName,
             const py::bytes& parameters, const py::str& parametersName, const py::dict& runInputs,
             const std::string& stages, const std::string& weights, const std::string& method,
             int starts, long maxEvaluations, std::uint64_t seed, unsigned threads) {
            api::CalibrationRequest request;
            request.observations = csvText(observations, observationsName);
            request.parameters = csvText(parameters, parametersName);
            // Each comma here separates two assignments in one statement.
            request.runInputs = runInputsByName(runInputs), request.stages = stages,
            request.weights = weights, request.method = method;
            request.starts = starts, request.maxEvaluations = maxEvaluations, request.seed = seed;
            request.threads = threads;
            // Everything the calibration needs has already been copied out of Python objects into
            // the request before the lock is released.
            const api::CalibrationTables fit = released([&] { return api::calibrate(request); });
            py::dict fitted;
            // The fitted run inputs are keyed by their decoded names.
            for (const auto& [name, input] : fit.runInputs) fitted[toPython(name)] = input;
            return py::dict("best"_a = toPython(fit.best), "summary"_a = toPython(fit.summary),
                            "residuals"_a = toPython(fit.residuals),
                            "trace"_a = toPython(fit.trace), "rmse_before"_a = fit.rmseBefore,
                            "rmse_after"_a = fit.rmseAfter, "run_inputs"_a = fitted);
          });
    m.def("sensitivity", [](const std::string& base, const py::dict& runInputs,
                            const py::bytes& parameters, const py::str& parametersName,
                            const std::string& method, int n, const std::string& outputs,
                            std::uint64_t seed, unsigned threads) {
      api::SensitivityRequest request;
      request.base = base, request.runInputs = runInputsByName(runInputs);
      request.parameters = csvText(parameters, parametersName), request.method = method;
      request.n = n, request.outputs = outputs, request.seed = seed, request.threads = threads;
      // As with calibrate, the whole request is built before the lock is released.
      const api::SensitivityTables tables = released([&] { return api::sensitivity(request); });
      return py::dict("indices"_a = toPython(tables.indices),
                      "outputs"_a = toPython(tables.outputs));
    });
  }

  // For the timing script: the model alone, `times` times, with no Python in
  // the loop, as the measure that tarven.run is compared with.
  m.def("_simulate_repeatedly",
        [](const RunInput& input, const std::shared_ptr<api::WeatherData>& weather, int times) {
          // The lock stays released for the whole loop. Adding up one value of each run's
          // vStageSeries keeps the runs from being removed as unused work. If times is 0 or less,
          // the result is 0.0.
          py::gil_scoped_release free;
          double sink = 0;
          for (int i = 0; i < times; ++i)
            sink += simulateRun(input, weather->file.weather).season.vStageSeries[200];
          return sink;
        });
}
