# The R interface of tarven: the functions of the Python module tarven under
# the names tarven_*, on the same C++ core (src/tarven.cpp).

# The stages in season order, as the tables name them.
tarven_stages <- function() {
  c("planting", "radicle", "emergence", "v0", "unifoliate", "r0", "r1", "r35", "r5", "r7")
}

# The names of the 66 fields of a run input, in the order of the file.
tarven_run_input_fields <- function() .run_input_fields()

read_file_bytes <- function(path) {
  if (!is.character(path) || length(path) != 1L || is.na(path)) {
    stop("path must be a single file name, not ", deparse(path), call. = FALSE)
  }
  if (!file.exists(path) || dir.exists(path)) {
    stop("cannot read ", path, ": no such file", call. = FALSE)
  }
  size <- file.info(path)$size
  connection <- file(path, "rb")
  on.exit(close(connection))
  readBin(connection, "raw", size)
}

input_error <- function(diagnostics) {
  stop(paste(diagnostics, collapse = "\n"), call. = FALSE)
}

as_season_start <- function(value) {
  if (is.null(value)) {
    return(NULL)
  }
  date <- if (inherits(value, "Date")) {
    value
  } else if (is.character(value) && length(value) == 1L) {
    tryCatch(as.Date(value, format = "%Y-%m-%d"), error = function(e) NA)
  } else {
    stop("season_start must be a Date or a text YYYY-MM-DD", call. = FALSE)
  }
  if (length(date) != 1L || is.na(date)) {
    stop("season_start ", deparse(value), " is not a date YYYY-MM-DD", call. = FALSE)
  }
  date
}

date_parts <- function(date) {
  parts <- as.POSIXlt(date)
  c(parts$year + 1900L, parts$mon + 1L, parts$mday)
}

# Reads a run input file as the program reads it.
#
# With strict = TRUE a file whose reading stops before its last value is an
# error giving the checker's diagnostics; with strict = FALSE the run input
# holds what the program reads and the diagnostics come as warnings.
tarven_read_run_input <- function(path, strict = TRUE) {
  parsed <- .parse_run_input(read_file_bytes(path), path)
  if (length(parsed$errors) > 0L) {
    if (strict) input_error(parsed$errors)
    for (line in parsed$errors) warning(line, call. = FALSE)
  }
  parsed$input
}

# A run input from named values; fields not given keep the values that a
# reading resets them to (0, or an empty word). `base` is a run input whose
# fields the values change.
tarven_run_input <- function(..., base = NULL) {
  values <- list(...)
  if (length(values) > 0L && (is.null(names(values)) || any(names(values) == ""))) {
    stop("the fields of a run input are given by name", call. = FALSE)
  }
  fields <- if (is.null(base)) list() else check_run_input(base, "base")
  check_field_names(names(values))
  fields[names(values)] <- values
  .run_input_from_list(unclass(fields))
}

check_field_names <- function(names) {
  known <- .run_input_fields()
  for (name in names) {
    if (!name %in% known) {
      close <- agrep(name, known, value = TRUE, max.distance = 0.2)
      stop("run input has no field '", name, "'",
           if (length(close) > 0L) paste0("; did you mean '", close[1L], "'?"),
           call. = FALSE)
    }
  }
}

check_run_input <- function(x, what = "run_input") {
  if (!inherits(x, "tarven_run_input")) {
    stop(what, " must be a run input (tarven_read_run_input() or tarven_run_input()), not ",
         class(x)[1L], call. = FALSE)
  }
  check_field_names(names(x))
  unclass(x)
}

# Writes the run input file (the layout of examples/) that reads back as x.
tarven_write_run_input <- function(x, path) {
  text <- .format_run_input(check_run_input(x, "x"))
  connection <- file(path, "wb")
  on.exit(close(connection))
  writeBin(charToRaw(text), connection)
  invisible(path)
}

print.tarven_run_input <- function(x, ...) {
  values <- vapply(unclass(x), function(v) format(v, digits = 9), "")
  cat("tarven run input:\n")
  print(noquote(values))
  invisible(x)
}

# Reads a weather file as the program reads it (its header and first 365
# records), or with season_start the 365 days from that date out of a file of
# consecutive records of several years.
tarven_read_weather <- function(path, strict = TRUE, season_start = NULL) {
  content <- read_file_bytes(path)
  start <- as_season_start(season_start)
  if (!is.null(start)) {
    parts <- date_parts(start)
    return(.parse_season_weather(content, path, parts[1L], parts[2L], parts[3L]))
  }
  weather <- .parse_weather(content, path)
  if (strict && length(weather$errors) > 0L) input_error(weather$errors)
  weather
}

print.tarven_weather <- function(x, ...) {
  cat("tarven weather: site ", x$site, ", latitude ", x$latitude, ", ", x$records_read,
      " records", if (!is.na(x$source)) paste0(", from ", x$source), "\n", sep = "")
  invisible(x)
}

# Columns that a weather frame may leave out, with the value of "not
# observed" that the weather files hold for them.
optional_weather <- c("rain_mm", "srad_mj", "wind_kmh", "tdew_c", "et0_mm")

weather_whole <- function(frame, name) {
  values <- frame[[name]]
  if (!is.numeric(values)) {
    stop("weather column ", name, " must hold whole numbers, not ", class(values)[1L],
         call. = FALSE)
  }
  if (anyNA(values)) {
    stop("weather column ", name, " is empty in row ", which(is.na(values))[1L], call. = FALSE)
  }
  if (any(values != round(values)) || any(abs(values) > .Machine$integer.max)) {
    stop("weather column ", name, " must hold whole numbers of 32 bits", call. = FALSE)
  }
  as.integer(values)
}

weather_real <- function(frame, name, allow_missing = FALSE) {
  values <- frame[[name]]
  if (!is.numeric(values)) {
    stop("weather column ", name, " must hold numbers, not ", class(values)[1L], call. = FALSE)
  }
  values <- as.double(values)
  missing <- !is.finite(values)
  if (any(missing)) {
    if (!allow_missing) {
      stop("weather column ", name, " is empty or not finite in row ", which(missing)[1L],
           call. = FALSE)
    }
    values[missing] <- -99
  }
  values
}

frame_dates <- function(frame) {
  if ("date" %in% names(frame)) {
    dates <- tryCatch(as.Date(frame$date), error = function(e) {
      stop("weather column date does not hold dates: ", conditionMessage(e), call. = FALSE)
    })
    if (anyNA(dates)) {
      stop("weather column date is empty in row ", which(is.na(dates))[1L], call. = FALSE)
    }
    return(dates)
  }
  if (all(c("year", "month", "day") %in% names(frame))) {
    return(as.Date(sprintf("%04d-%02d-%02d", weather_whole(frame, "year"),
                           weather_whole(frame, "month"), weather_whole(frame, "day"))))
  }
  stop("a season is taken by date: the weather frame needs a date column or year, month and day",
       call. = FALSE)
}

# Weather from a data frame of 365 daily records from 1 January (366 for a
# leap year: the model reads the first 365, as from a file), or with
# season_start the 365 consecutive days from that date out of a frame of
# several years. Columns: year, month, day and doy, or a date column; tmax_c
# and tmin_c (degC); rain_mm, srad_mj, wind_kmh, tdew_c and et0_mm are
# optional (-99, "not observed", when absent or NA).
tarven_weather <- function(df, site, latitude, season_start = NULL) {
  if (!is.data.frame(df)) stop("df must be a data frame, not ", class(df)[1L], call. = FALSE)
  if (!is.character(site) || length(site) != 1L || is.na(site)) {
    stop("site must be a single character string", call. = FALSE)
  }
  if (!is.numeric(latitude) || length(latitude) != 1L || !is.finite(latitude)) {
    stop("latitude must be a single finite number", call. = FALSE)
  }
  start <- as_season_start(season_start)
  if (!is.null(start)) {
    dates <- frame_dates(df)
    at <- which(dates == start)
    if (length(at) == 0L) {
      stop("the weather frame has no record of the season's start ", format(start), call. = FALSE)
    }
    rows <- at[1L] + 0:364
    wanted <- start + 0:364
    got <- dates[rows]
    wrong <- which(is.na(got) | got != wanted)
    if (length(wrong) > 0L) {
      stop("the weather frame does not hold the season from ", format(start),
           ": the first date missing is ", format(wanted[wrong[1L]]), call. = FALSE)
    }
    df <- df[rows, , drop = FALSE]
  }
  if (!nrow(df) %in% c(365L, 366L)) {
    stop("the model reads 365 daily records from 1 January; the frame has ", nrow(df),
         " rows (select one year, or give season_start)", call. = FALSE)
  }
  df <- df[1:365, , drop = FALSE]
  calendar <- c("year", "month", "day", "doy")
  columns <- list()
  if (all(calendar %in% names(df))) {
    for (name in calendar) columns[[name]] <- weather_whole(df, name)
  } else if ("date" %in% names(df)) {
    dates <- frame_dates(df)
    parts <- as.POSIXlt(dates)
    columns$year <- parts$year + 1900L
    columns$month <- parts$mon + 1L
    columns$day <- parts$mday
    columns$doy <- parts$yday + 1L
  } else {
    stop("the weather frame has no date column and no ",
         paste(setdiff(calendar, names(df)), collapse = ", "), call. = FALSE)
  }
  for (name in c("tmax_c", "tmin_c")) {
    if (!name %in% names(df)) stop("the weather frame has no column ", name, call. = FALSE)
    columns[[name]] <- weather_real(df, name)
  }
  for (name in optional_weather) {
    columns[[name]] <- if (name %in% names(df)) {
      weather_real(df, name, allow_missing = TRUE)
    } else {
      rep(-99, 365L)
    }
  }
  .weather_from_columns(site, as.double(latitude), columns, !is.null(start))
}

weather_for <- function(weather, run_input, cache, season_start) {
  if (is.null(weather)) {
    path <- run_input$weatherFile
    if (is.null(cache[[path]])) {
      cache[[path]] <- tarven_read_weather(path, season_start = season_start)
    }
    return(cache[[path]])
  }
  if (!inherits(weather, "tarven_weather")) {
    stop("weather must be made by tarven_read_weather() or tarven_weather(), not ",
         class(weather)[1L], call. = FALSE)
  }
  if (!is.null(season_start)) {
    stop("season_start applies to weather read from the run inputs' files; give it to ",
         "tarven_read_weather() or tarven_weather() instead", call. = FALSE)
  }
  weather
}

# One run of the model: list(stages, daily, parameters, messages, site,
# latitude). stages: stage, doy, date, status; daily: doy, date,
# hypocotyl_length_cm, node_temperature_factor, r1_r5_progress, v_stage.
# weather NULL reads the run input's weather file (a path from the working
# directory, as the program reads it).
tarven_run <- function(run_input, weather = NULL, season_start = NULL) {
  fields <- check_run_input(run_input)
  weather <- weather_for(weather, run_input, new.env(), season_start)
  .run(fields, weather)
}

print.tarven_result <- function(x, ...) {
  cat("tarven run at ", x$site, " (latitude ", x$latitude, ")\n", sep = "")
  print(x$stages, row.names = FALSE)
  invisible(x)
}

# Many runs on a pool of threads: a data frame with the columns of
# tarven-batch --stages, one row per run in the order given. Names of
# run_inputs fill input_file. weather: one weather for all, a list of one per
# run, or NULL to read each run input's weather file once.
tarven_run_many <- function(run_inputs, weather = NULL, threads = NULL, season_start = NULL) {
  if (inherits(run_inputs, "tarven_run_input") || !is.list(run_inputs)) {
    stop("run_inputs must be a list of run inputs", call. = FALSE)
  }
  for (i in seq_along(run_inputs)) {
    check_run_input(run_inputs[[i]], paste("run input", i))
  }
  names <- if (is.null(names(run_inputs))) rep("", length(run_inputs)) else names(run_inputs)
  if (is.null(threads)) {
    threads <- .default_threads()
  } else if (!is.numeric(threads) || length(threads) != 1L || is.na(threads) ||
             threads != round(threads)) {
    stop("threads must be a whole number", call. = FALSE)
  } else if (threads < 1) {
    stop("threads must be at least 1, not ", threads, call. = FALSE)
  }
  cache <- new.env()
  weathers <- if (is.null(weather) || inherits(weather, "tarven_weather")) {
    lapply(run_inputs, function(x) weather_for(weather, x, cache, season_start))
  } else {
    if (!is.list(weather) || length(weather) != length(run_inputs)) {
      stop("tarven_run_many got ", length(weather), " weathers for ", length(run_inputs),
           " run inputs", call. = FALSE)
    }
    Map(function(w, x) weather_for(w, x, cache, season_start), weather, run_inputs)
  }
  .run_many(lapply(run_inputs, unclass), unname(weathers), as.character(names),
            as.integer(threads))
}

# ---------------------------------------------------------------- results database

# The tables runs, stages, daily and parameters of a results database of
# tarven-batch --results (or of a sweep), as data frames in the order of the
# runs, with dates as Date. A missing file is an error naming it, not a new
# empty database.
tarven_read_results <- function(path) {
  if (!is.character(path) || length(path) != 1L || is.na(path)) {
    stop("path must be a single file name, not ", deparse(path), call. = FALSE)
  }
  .read_results(path.expand(path))
}

# ---------------------------------------------------------------- calibration and sensitivity

# A number as the shortest text that reads back as the same double.
shortest_number <- function(x) {
  text <- sprintf("%.15g", x)
  exact <- as.numeric(text) == x
  text[!exact] <- sprintf("%.17g", x[!exact])
  text
}

csv_field <- function(text) {
  special <- grepl("[,\"\\\\\n\r]", text)
  text[special] <- paste0("\"", gsub("([\"\\\\])", "\\\\\\1", text[special]), "\"")
  text
}

# A table as the CSV text the tools read: the bytes of a file named by a
# path, or a data frame written as CSV (header on line 1, row i on line
# i + 1, a backslash escaping quotes and backslashes), with the name the
# faults of its cells are reported under.
table_text <- function(table, what) {
  if (is.character(table) && length(table) == 1L && !is.na(table)) {
    return(list(text = rawToChar(read_file_bytes(table)), name = table))
  }
  if (!is.data.frame(table)) {
    stop(what, " must be a data frame or a path, not ", class(table)[1L], call. = FALSE)
  }
  cells <- lapply(table, function(column) {
    text <- if (inherits(column, "Date")) {
      format(column, "%Y-%m-%d")
    } else if (is.numeric(column) && !is.integer(column)) {
      shortest_number(column)
    } else {
      as.character(column)
    }
    text[is.na(column)] <- ""
    csv_field(text)
  })
  lines <- c(paste(csv_field(names(table)), collapse = ","),
             if (nrow(table) > 0L) do.call(paste, c(unname(cells), sep = ",")))
  list(text = paste0(paste(lines, collapse = "\n"), "\n"), name = what)
}

whole_argument <- function(value, what, least) {
  if (!is.numeric(value) || length(value) != 1L || is.na(value) || value != round(value) ||
      value < least) {
    stop(what, " must be a whole number of at least ", least, ", not ", deparse(value),
         call. = FALSE)
  }
  as.double(value)
}

threads_argument <- function(threads) {
  if (is.null(threads)) 0L else as.integer(whole_argument(threads, "threads", 1))
}

named_run_inputs <- function(run_inputs) {
  if (is.null(run_inputs)) {
    return(structure(list(), names = character(0)))
  }
  if (!is.list(run_inputs) || inherits(run_inputs, "tarven_run_input") ||
      (length(run_inputs) > 0L && (is.null(names(run_inputs)) || any(names(run_inputs) == "")))) {
    stop("run_inputs must be a named list of run inputs", call. = FALSE)
  }
  checked <- lapply(names(run_inputs),
                    function(name) check_run_input(run_inputs[[name]], paste0("run_inputs$", name)))
  structure(checked, names = names(run_inputs))
}

csv_frame <- function(text, dates = character(0)) {
  frame <- read.csv(text = text, na.strings = "", check.names = FALSE,
                           stringsAsFactors = FALSE)
  for (name in dates) frame[[name]] <- as.Date(frame[[name]], format = "%Y-%m-%d")
  frame
}

# Fits run input fields to observed stage dates, as tarven-calibrate does.
# observations: a data frame (or a CSV path) with run_input, stage and date;
# run_input names a run input file read from the working directory, or one
# of run_inputs (a named list of run inputs). parameters: a data frame (or a
# CSV path) with name, lower, upper and optionally initial.
tarven_calibrate <- function(observations, parameters, run_inputs = NULL, stages = NULL,
                             weights = NULL, method = "sbplx", starts = 10, max_evals = NULL,
                             seed = 1, threads = NULL) {
  if (!identical(method, "sbplx") && !identical(method, "crs2")) {
    stop("method must be 'sbplx' or 'crs2', not ", deparse(method), call. = FALSE)
  }
  starts <- whole_argument(starts, "starts", 1)
  max_evals <- if (is.null(max_evals)) 0 else whole_argument(max_evals, "max_evals", 1)
  obs <- table_text(observations, "observations")
  par <- table_text(parameters, "parameters")
  stage_list <- if (is.null(stages)) "" else paste(stages, collapse = ",")
  weight_list <- if (is.null(weights)) "" else paste0(names(weights), "=", weights, collapse = ",")
  tables <- .calibrate(obs$text, obs$name, par$text, par$name, named_run_inputs(run_inputs),
                       stage_list, weight_list, method, as.integer(starts), max_evals,
                       whole_argument(seed, "seed", 0), threads_argument(threads))
  fit <- list(best = csv_frame(tables$best), summary = csv_frame(tables$summary),
              residuals = csv_frame(tables$residuals, dates = c("observed", "simulated")),
              trace = csv_frame(tables$trace), run_inputs = tables$run_inputs,
              rmse_before = tables$rmse_before, rmse_after = tables$rmse_after)
  class(fit) <- "tarven_calibration"
  fit
}

print.tarven_calibration <- function(x, ...) {
  cat("tarven calibration: ", paste0(x$best$name, "=", x$best$value, collapse = ", "),
      sprintf("; RMSE %.2f days before, %.2f after\n", x$rmse_before, x$rmse_after), sep = "")
  invisible(x)
}

# Sobol indices or Morris effects of run input fields on the stage dates of
# one run input, as tarven-sensitivity computes them. base: a run input, or
# the path of a run input file.
tarven_sensitivity <- function(base, parameters, method = "sobol", n = NULL,
                               outputs = c("r1", "r5", "r7", "vstage_r7"), seed = 1,
                               threads = NULL) {
  if (!identical(method, "sobol") && !identical(method, "morris")) {
    stop("method must be 'sobol' or 'morris', not ", deparse(method), call. = FALSE)
  }
  if (is.null(n)) n <- if (method == "sobol") 1024 else 20
  n <- whole_argument(n, "n", 2)
  given <- structure(list(), names = character(0))
  if (inherits(base, "tarven_run_input")) {
    given <- list("<base run input>" = check_run_input(base, "base"))
    base <- "<base run input>"
  } else if (!is.character(base) || length(base) != 1L || is.na(base)) {
    stop("base must be a run input or a path, not ", class(base)[1L], call. = FALSE)
  }
  par <- table_text(parameters, "parameters")
  tables <- .sensitivity(base, given, par$text, par$name, method, as.integer(n),
                         paste(outputs, collapse = ","), whole_argument(seed, "seed", 0),
                         threads_argument(threads))
  result <- list(indices = csv_frame(tables$indices), outputs = csv_frame(tables$outputs))
  class(result) <- "tarven_sensitivity"
  result
}

print.tarven_sensitivity <- function(x, ...) {
  cat("tarven sensitivity of ", nrow(x$indices), " parameter-output pairs\n", sep = "")
  invisible(x)
}
