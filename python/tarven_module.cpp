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

namespace tarven::python {
namespace {

using api::SharedWeather;

// ---------------------------------------------------------------- text

// Bytes of the files as Python text: UTF-8, with any other byte kept as a
// lone surrogate (as os.fsdecode does), so that every name round-trips.
py::str toPython(std::string_view bytes) {
  PyObject* text =
      PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "surrogateescape");
  if (!text) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(text);
}

std::string toBytes(const py::handle& text) {
  PyObject* bytes = PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogateescape");
  if (!bytes) throw py::error_already_set();
  std::string result(PyBytes_AS_STRING(bytes), static_cast<std::size_t>(PyBytes_GET_SIZE(bytes)));
  Py_DECREF(bytes);
  return result;
}

py::list texts(const std::vector<std::string>& lines) {
  py::list list;
  for (const std::string& line : lines) list.append(toPython(line));
  return list;
}

std::string typeName(const py::handle& value) {
  return py::str(py::type::handle_of(value).attr("__name__"));
}

std::string described(const py::handle& value) {
  return typeName(value) + " " + py::repr(value).cast<std::string>();
}

// ---------------------------------------------------------------- run input fields

py::tuple fieldNames() {
  py::list names;
  for (const RunInputField& f : runInputFields) names.append(f.name);
  return py::tuple(names);
}

const RunInputField& knownField(const std::string& name) {
  if (const RunInputField* field = findRunInputField(name)) return *field;
  std::string message = "RunInput has no field '" + name + "'";
  py::list close = py::module_::import("difflib").attr("get_close_matches")(name, fieldNames(), 1);
  if (!close.empty()) message += "; did you mean '" + py::str(close[0]).cast<std::string>() + "'?";
  throw py::type_error(message);
}

bool isBool(const py::handle& value) {
  return PyBool_Check(value.ptr()) || typeName(value) == "bool_";
}

// A Python value as a value of the field's kind; TypeError naming the field
// for a value of another type (the range is checked when it is set).
FieldValue fromPython(const RunInputField& field, const py::handle& value) {
  const std::string name = field.name;
  switch (fieldKind(field)) {
    case FieldKind::word: {
      py::object text = py::reinterpret_borrow<py::object>(value);
      if (!PyUnicode_Check(text.ptr()) && py::hasattr(text, "__fspath__"))
        text = py::module_::import("os").attr("fspath")(text);
      if (!PyUnicode_Check(text.ptr()))
        throw py::type_error(name + " must be a str, not " + described(value));
      return toBytes(text);
    }
    case FieldKind::whole: {
      if (isBool(value) || !PyIndex_Check(value.ptr()))
        throw py::type_error(name + " must be a whole number (int), not " + described(value));
      py::object number = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
      if (!number) throw py::error_already_set();
      int overflow = 0;
      const long long n = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
      if (overflow != 0)
        throw py::value_error(name + " " + py::repr(value).cast<std::string>() +
                              " does not fit a whole number of 32 bits");
      return n;
    }
    case FieldKind::single:
    case FieldKind::real:
      break;
  }
  if (isBool(value) || PyUnicode_Check(value.ptr()) || PyBytes_Check(value.ptr()))
    throw py::type_error(name + " must be a real number, not " + described(value));
  const double x = PyFloat_AsDouble(value.ptr());
  if (x == -1.0 && PyErr_Occurred()) {
    PyErr_Clear();
    throw py::type_error(name + " must be a real number, not " + described(value));
  }
  return x;
}

py::object valueToPython(const FieldValue& value) {
  if (const auto* word = std::get_if<std::string>(&value)) return toPython(*word);
  if (const auto* n = std::get_if<long long>(&value)) return py::int_(*n);
  return py::float_(std::get<double>(value));
}

void setFields(RunInput& input, const py::handle& mapping) {
  if (mapping.is_none()) return;
  if (!PyDict_Check(mapping.ptr()))
    throw py::type_error("the fields of a RunInput are given as a dict or as keywords, not " +
                         typeName(mapping));
  api::Record record;
  for (auto [key, value] : py::reinterpret_borrow<py::dict>(mapping)) {
    if (!PyUnicode_Check(key.ptr()))
      throw py::type_error("a RunInput field name is a str, not " + typeName(key));
    const RunInputField& field = knownField(key.cast<std::string>());
    record.emplace_back(field.name, fromPython(field, value));
  }
  api::setRunInputFields(input, record);
}

py::dict fieldsDict(const RunInput& input) {
  py::dict fields;
  for (const auto& [name, value] : api::runInputRecord(input))
    fields[name.c_str()] = valueToPython(value);
  return fields;
}

// ---------------------------------------------------------------- tables

// A column table as (name, kind, values, mask): kind "count", "whole" (with
// a mask, true where empty), "real", "text" (None where empty) or "date"
// (numpy datetime64[D], NaT where empty).
template <typename T>
py::array numbers(const std::vector<T>& values) {
  py::array_t<T> a(static_cast<py::ssize_t>(values.size()));
  std::copy(values.begin(), values.end(), a.mutable_data());
  return a;
}

py::list columns(const api::Table& table) {
  py::list out;
  for (const api::Column& c : table) {
    py::array_t<bool> mask(static_cast<py::ssize_t>(c.size()));
    std::copy(c.missing.begin(), c.missing.end(), mask.mutable_data());
    switch (c.type) {
      case api::ColumnType::count:
        out.append(py::make_tuple(c.name, "count", numbers(c.wholes), mask));
        break;
      case api::ColumnType::wholeOrNa:
        out.append(py::make_tuple(c.name, "whole", numbers(c.wholes), mask));
        break;
      case api::ColumnType::real:
        out.append(py::make_tuple(c.name, "real", numbers(c.reals), mask));
        break;
      case api::ColumnType::text: {
        py::list values;
        for (std::size_t i = 0; i < c.size(); ++i)
          values.append(c.missing[i] ? py::object(py::none()) : py::object(toPython(c.texts[i])));
        out.append(py::make_tuple(c.name, "text", values, mask));
        break;
      }
      case api::ColumnType::date: {
        std::vector<std::int64_t> days = c.wholes;
        for (std::size_t i = 0; i < c.size(); ++i)
          if (c.missing[i]) days[i] = std::numeric_limits<std::int64_t>::min();  // NaT
        out.append(
            py::make_tuple(c.name, "date", numbers(days).attr("view")("datetime64[D]"), mask));
        break;
      }
    }
  }
  return out;
}

template <typename T>
std::vector<T> column(const py::dict& c, const char* name) {
  py::array_t<T, py::array::c_style | py::array::forcecast> a(py::object(c[name]));
  return std::vector<T>(a.data(), a.data() + a.size());
}

// A table given as CSV bytes and the name it is reported under.
api::CsvText csvText(const py::bytes& text, const py::str& name) {
  return {std::string(text), toBytes(name)};
}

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

  // faults of files and tables, which the Python layer raises as tarven.InputError
  static py::exception<api::InputFault> inputFault(m, "InputFault", PyExc_ValueError);
  py::register_exception_translator([](std::exception_ptr failure) {
    try {
      if (failure) std::rethrow_exception(failure);
    } catch (const api::InputFault& e) {
      inputFault(e.what());
    } catch (const api::UsageFault& e) {
      PyErr_SetString(PyExc_ValueError, e.what());
    } catch (const FieldValueError& e) {
      PyErr_SetString(PyExc_ValueError, e.what());
    }
  });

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
  runInput.attr("__hash__") = py::none();
  for (const RunInputField& field : runInputFields) {
    const RunInputField* f = &field;
    runInput.def_property(field.name, py::cpp_function([f](const RunInput& self) {
                            return valueToPython(fieldValue(self, *f));
                          }),
                          py::cpp_function([f](RunInput& self, const py::handle& value) {
                            api::setRunInputFields(self, {{f->name, fromPython(*f, value)}});
                          }));
  }

  m.def(
      "parse_run_input",
      [](const py::bytes& content, const py::str& name) {
        const api::ParsedRunInput parsed = api::parseRunInput(content, toBytes(name));
        return py::make_tuple(parsed.input, texts(parsed.errors));
      },
      "The run input as the program reads the file's bytes, and the checker's errors.");

  // site and latitude, None where the weather header was never read
  const auto place = [](const WeatherHeader& header, bool known) {
    return known ? py::make_tuple(toPython(header.site), header.latitude)
                 : py::make_tuple(py::none(), py::none());
  };
  py::class_<api::Weather, std::shared_ptr<api::Weather>>(m, "WeatherData")
      .def_property_readonly(
          "place",
          [place](const api::Weather& w) { return place(w.file.header, w.file.headerComplete); })
      .def_property_readonly("source", [](const api::Weather& w) { return toPython(w.source); })
      .def_property_readonly("records_read",
                             [](const api::Weather& w) { return w.file.recordsRead; })
      .def_property_readonly("errors", [](const api::Weather& w) { return texts(w.errors); })
      .def_property_readonly("warnings", [](const api::Weather& w) { return texts(w.warnings); })
      .def("columns", [](const api::Weather& w) { return columns(api::weatherRecords(w)); });

  // the weather is shared, never changed: Python holds it as a mutable
  // object only because pybind11 needs one
  const auto shared = [](SharedWeather w) { return std::const_pointer_cast<api::Weather>(w); };
  m.def("parse_weather", [shared](const py::bytes& content, const py::str& name) {
    return shared(api::parseWeather(content, toBytes(name)));
  });
  m.def("parse_season_weather", [shared](const py::bytes& content, const py::str& name, int year,
                                         int month, int day) {
    return shared(api::parseSeasonWeather(content, toBytes(name), CalendarDate{year, month, day}));
  });
  m.def("weather_from_columns",
        [shared](const py::str& site, double latitude, const py::dict& c, bool seasonOrder) {
          api::WeatherColumns columns{toBytes(site),
                                      latitude,
                                      column<long long>(c, "year"),
                                      column<long long>(c, "day"),
                                      column<long long>(c, "month"),
                                      column<long long>(c, "doy"),
                                      column<double>(c, "rain_mm"),
                                      column<double>(c, "tmax_c"),
                                      column<double>(c, "tmin_c"),
                                      column<double>(c, "srad_mj"),
                                      column<double>(c, "wind_kmh"),
                                      column<double>(c, "tdew_c"),
                                      column<double>(c, "et0_mm"),
                                      seasonOrder};
          return shared(api::weatherFromColumns(columns));
        });

  py::class_<api::Run, std::shared_ptr<api::Run>>(m, "Run")
      .def_property_readonly("place",
                             [place](const api::Run& r) {
                               const WeatherHeader& header = r.model.season.header;
                               return place(header, !header.site.empty());
                             })
      .def("stage_columns", [](const api::Run& r) { return columns(api::stagesTable(r)); })
      .def("daily_columns", [](const api::Run& r) { return columns(api::dailyTable(r)); })
      .def("parameters",
           [](const api::Run& r) {
             py::dict p;
             for (const auto& [name, value] : api::parameters(r)) p[name.c_str()] = value;
             return p;
           })
      .def("messages", [](const api::Run& r) { return texts(api::messages(r)); });

  m.def(
      "run",
      [](const RunInput& input, std::shared_ptr<api::Weather> weather) {
        py::gil_scoped_release free;
        return std::make_shared<api::Run>(api::run(input, weather));
      },
      py::arg("run_input"), py::arg("weather"));

  m.def(
      "run_many_columns",
      [](const py::sequence& inputs, const py::sequence& weathers, const py::sequence& runNames,
         unsigned threads) {
        std::vector<RunInput> copies;
        for (std::size_t i = 0; i < inputs.size(); ++i) {
          if (!py::isinstance<RunInput>(inputs[i]))
            throw py::type_error("run input " + std::to_string(i) + " is a " + typeName(inputs[i]) +
                                 ", not a RunInput");
          copies.push_back(inputs[i].cast<const RunInput&>());
        }
        std::vector<std::string> names;
        for (const py::handle name : runNames) names.push_back(toBytes(name));
        std::vector<SharedWeather> weatherOf;
        for (const py::handle w : weathers)
          weatherOf.push_back(w.cast<std::shared_ptr<api::Weather>>());
        api::Table table;
        {
          py::gil_scoped_release free;
          table = api::runManyTable(copies, weatherOf, names, threads);
        }
        return columns(table);
      },
      py::arg("run_inputs"), py::arg("weathers"), py::arg("names"), py::arg("threads"));

  m.def("default_threads", &api::defaultThreads);

  if (api::hasAnalysis()) {
    m.def("calibrate",
          [](const py::bytes& observations, const py::str& observationsName,
             const py::bytes& parameters, const py::str& parametersName, const py::dict& runInputs,
             const std::string& stages, const std::string& weights, const std::string& method,
             int starts, long maxEvaluations, std::uint64_t seed, unsigned threads) {
            const api::CalibrationRequest request{csvText(observations, observationsName),
                                                  csvText(parameters, parametersName),
                                                  runInputsByName(runInputs),
                                                  stages,
                                                  weights,
                                                  method,
                                                  starts,
                                                  maxEvaluations,
                                                  seed,
                                                  threads};
            api::CalibrationTables fit;
            {
              py::gil_scoped_release free;
              fit = api::calibrate(request);
            }
            py::dict fitted;
            for (const auto& [name, input] : fit.runInputs) fitted[toPython(name)] = input;
            py::dict tables;
            for (const auto& [key, text] : {std::pair{"best", &fit.best},
                                            {"summary", &fit.summary},
                                            {"residuals", &fit.residuals},
                                            {"trace", &fit.trace}})
              tables[key] = toPython(*text);
            tables["rmse_before"] = fit.rmseBefore;
            tables["rmse_after"] = fit.rmseAfter;
            tables["run_inputs"] = fitted;
            return tables;
          });
    m.def("sensitivity",
          [](const std::string& base, const py::dict& runInputs, const py::bytes& parameters,
             const py::str& parametersName, const std::string& method, int n,
             const std::string& outputs, std::uint64_t seed, unsigned threads) {
            const api::SensitivityRequest request{base,
                                                  runInputsByName(runInputs),
                                                  csvText(parameters, parametersName),
                                                  method,
                                                  n,
                                                  outputs,
                                                  seed,
                                                  threads};
            api::SensitivityTables tables;
            {
              py::gil_scoped_release free;
              tables = api::sensitivity(request);
            }
            py::dict out;
            out["indices"] = toPython(tables.indices);
            out["outputs"] = toPython(tables.outputs);
            return out;
          });
  }

  // For the timing script: the model alone, `times` times, with no Python in
  // the loop, as the measure that tarven.run is compared with.
  m.def("_simulate_repeatedly",
        [](const RunInput& input, const std::shared_ptr<api::Weather>& weather, int times) {
          py::gil_scoped_release free;
          double sink = 0;
          for (int i = 0; i < times; ++i)
            sink += simulateRun(input, weather->file).season.vStageSeries[200];
          return sink;
        });
}
