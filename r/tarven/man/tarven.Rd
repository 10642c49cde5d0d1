\name{tarven}
\alias{tarven}
\alias{tarven_read_run_input}
\alias{tarven_run_input}
\alias{tarven_write_run_input}
\alias{tarven_run_input_fields}
\alias{tarven_read_weather}
\alias{tarven_weather}
\alias{tarven_run}
\alias{tarven_run_many}
\alias{tarven_stages}
\alias{print.tarven_run_input}
\alias{print.tarven_weather}
\alias{print.tarven_result}
\alias{tarven_calibrate}
\alias{tarven_sensitivity}
\alias{tarven_read_results}
\alias{print.tarven_calibration}
\alias{print.tarven_sensitivity}
\title{The TARVEN soybean phenology model in R}
\description{
Reads run input and weather files as the command-line program reads them,
builds run inputs and weather from R values, and runs the model: the
program's own C++ code, so that the results are those of the program.
}
\usage{
tarven_read_run_input(path, strict = TRUE)
tarven_run_input(..., base = NULL)
tarven_write_run_input(x, path)
tarven_run_input_fields()
tarven_read_weather(path, strict = TRUE, season_start = NULL)
tarven_weather(df, site, latitude, season_start = NULL)
tarven_run(run_input, weather = NULL, season_start = NULL)
tarven_run_many(run_inputs, weather = NULL, threads = NULL, season_start = NULL)
tarven_stages()
\method{print}{tarven_run_input}(x, ...)
\method{print}{tarven_weather}(x, ...)
tarven_calibrate(observations, parameters, run_inputs = NULL, stages = NULL,
                 weights = NULL, method = "sbplx", starts = 10, max_evals = NULL,
                 seed = 1, threads = NULL)
tarven_sensitivity(base, parameters, method = "sobol", n = NULL,
                   outputs = c("r1", "r5", "r7", "vstage_r7"), seed = 1, threads = NULL)
tarven_read_results(path)
\method{print}{tarven_result}(x, ...)
\method{print}{tarven_calibration}(x, ...)
\method{print}{tarven_sensitivity}(x, ...)
}
\arguments{
  \item{path}{A file name.}
  \item{strict}{With \code{TRUE}, a file that the program would read other
    than it is written (a reading that stops before the last value, a weather
    file of fewer than 365 records) is an error giving the checker's
    diagnostics; with \code{FALSE} it is read as the program reads it, with the
    diagnostics as warnings (run inputs) or in every run's messages (weather).}
  \item{...}{Fields of a run input by name, as \code{tarven_run_input_fields()}
    names them; for the print methods, ignored.}
  \item{base}{A run input whose fields the values given change, or \code{NULL}
    for the values that a reading resets the fields to (0, or an empty word);
    for \code{tarven_sensitivity}, the run input whose fields are varied, or
    the path of a run input file.}
  \item{x}{A run input (or, for the print methods, the object printed).}
  \item{season_start}{A \code{Date} or a text \code{YYYY-MM-DD}: the season is
    the 365 consecutive days from that date out of weather of several years,
    as \code{tarven-batch --season-start} takes them.}
  \item{df}{A data frame of 365 daily records from 1 January (366 for a leap
    year: the model reads the first 365), or of several years with
    \code{season_start}. Columns: \code{year}, \code{month}, \code{day} and
    \code{doy}, or \code{date}; \code{tmax_c} and \code{tmin_c};
    optionally \code{rain_mm}, \code{srad_mj}, \code{wind_kmh}, \code{tdew_c}
    and \code{et0_mm} (-99, not observed, when absent or \code{NA}).}
  \item{site}{The site's name (one word).}
  \item{latitude}{The site's latitude in degrees.}
  \item{run_input}{A run input.}
  \item{weather}{Weather from \code{tarven_read_weather} or
    \code{tarven_weather}; for \code{tarven_run_many} also a list of one per
    run; \code{NULL} reads each run input's weather file (a path from the
    working directory, as the program reads it).}
  \item{run_inputs}{A list of run inputs; its names fill the
    \code{input_file} column.}
  \item{threads}{The number of threads; \code{NULL} for the machine's cores.}
  \item{observations}{A data frame (or the path of a CSV file) of observed
    stage dates: \code{run_input} (a run input file, read from the working
    directory, or a name of \code{run_inputs}), \code{stage}
    (\code{tarven_stages()}) and \code{date} (a \code{Date} or a text
    \code{YYYY-MM-DD}).}
  \item{parameters}{A data frame (or the path of a CSV file) of the fields to
    fit or vary: \code{name}, \code{lower}, \code{upper} and, for
    calibration, optionally \code{initial}.}
  \item{stages}{The stages counted in the fit; \code{NULL} for all.}
  \item{weights}{A named vector of stage weights, \code{c(r1 = 2)}.}
  \item{method}{Calibration: \code{"sbplx"} (NLopt's LN_SBPLX from
    \code{starts} points) or \code{"crs2"} (GN_CRS2_LM). Sensitivity:
    \code{"sobol"} or \code{"morris"}.}
  \item{starts}{The starting points of LN_SBPLX.}
  \item{max_evals}{The evaluations allowed; \code{NULL} for the default.}
  \item{seed}{The seed of the random designs: the same seed gives the same
    result with any number of threads.}
  \item{n}{Sobol: the base rows of Saltelli's design (default 1024); Morris:
    the trajectories (default 20).}
  \item{outputs}{Stage names and \code{"vstage_r7"}.}
}
\value{
A run input is a named list of the 66 fields of the file (class
\code{tarven_run_input}); change fields with \code{x$field <- value}.

\code{tarven_run} gives a list: \code{stages}, a data frame with one row per
stage (\code{stage}, \code{doy}, \code{date}, \code{status}; \code{doy} and
\code{date} are \code{NA} where the model gave the stage no date);
\code{daily}, a data frame with one row per day of the season (\code{doy},
\code{date}, \code{hypocotyl_length_cm}, \code{node_temperature_factor},
\code{r1_r5_progress}, \code{v_stage}); \code{parameters}, the completed
parameters by name; \code{messages}, what the program would print of the run
and what the checker says of its inputs; \code{site} and \code{latitude}.

\code{tarven_calibrate} gives a list (class \code{tarven_calibration}):
the data frames \code{best}, \code{summary}, \code{residuals} (with
\code{observed} and \code{simulated} as \code{Date}) and \code{trace}, with
the columns of the CSV files of \code{tarven-calibrate};
\code{run_inputs}, each site-year's run input with the fitted values; and
\code{rmse_before} and \code{rmse_after} in days.
\code{tarven_sensitivity} gives the data frames \code{indices} and
\code{outputs} of \code{tarven-sensitivity}.
\code{tarven_read_results} gives the tables \code{runs}, \code{stages},
\code{daily} and \code{parameters} of a database of
\code{tarven-batch --results} as data frames, dates as \code{Date}.

\code{tarven_run_many} gives a data frame with the columns of
\code{tarven-batch --stages}, one row per run in the order given.
}
