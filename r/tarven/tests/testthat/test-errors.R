# Bad inputs are R errors that name the file or the field, never a crash.

test_that("missing files are errors naming the file", {
  missing <- file.path(tempdir(), "no-such-file.txt")
  expect_error(tarven_read_run_input(missing), "no-such-file.txt", fixed = TRUE)
  expect_error(tarven_read_weather(missing), "no-such-file.txt", fixed = TRUE)
  x <- tarven_run_input(weatherFile = missing, base = example_input())
  expect_error(tarven_run(x), "no-such-file.txt", fixed = TRUE)
  expect_error(tarven_run_many(list(x)), "no-such-file.txt", fixed = TRUE)
})

test_that("wrong values of fields are errors naming the field", {
  x <- example_input()
  w <- example_weather()
  cases <- list(
    list(field = "maturityGroup", value = "3", words = "maturityGroup must be a number"),
    list(field = "maturityGroup", value = NA_real_, words = "maturityGroup must be a finite"),
    list(field = "maturityGroup", value = 1e300,
         words = "maturityGroup 1e+300 is too large for single precision"),
    list(field = "plantingDoy", value = 135.5, words = "plantingDoy must be a whole number"),
    list(field = "plantingDoy", value = 3e9,
         words = "plantingDoy 3000000000 does not fit a whole number of 32 bits"),
    list(field = "plantingDoy", value = TRUE, words = "plantingDoy must be a whole number"),
    list(field = "cultivarName", value = 3, words = "cultivarName must be a character"),
    list(field = "stemType", value = 1:2, words = "stemType must be a single value"))
  for (case in cases) {
    bad <- x
    bad[[case$field]] <- case$value
    expect_error(tarven_run(bad, w), case$words, fixed = TRUE)
    expect_error(tarven_run_input(base = bad), case$words, fixed = TRUE)
    expect_error(tarven_run_many(list(x, bad), w), paste("run input 2:", case$words),
                 fixed = TRUE)
  }
  bad <- x
  bad$maturityGrup <- 3
  expect_error(tarven_run(bad, w), "no field 'maturityGrup'; did you mean 'maturityGroup'?",
               fixed = TRUE)
  expect_error(tarven_run_input(maturityGrup = 3), "no field 'maturityGrup'", fixed = TRUE)
  expect_error(tarven_run_input(3), "given by name")
  bad <- x
  bad$cultivarName <- "two words"
  expect_error(tarven_write_run_input(bad, tempfile()), "cultivarName")
})

test_that("wrong arguments are errors saying what is wanted", {
  x <- example_input()
  w <- example_weather()
  expect_error(tarven_run(unclass(x), w), "run_input must be a run input")
  expect_error(tarven_run(x, list()), "weather must be made by tarven_read_weather")
  expect_error(tarven_run_many(x, w), "run_inputs must be a list of run inputs")
  expect_error(tarven_run_many(list(x, 3), w), "run input 2 must be a run input")
  expect_error(tarven_run_many(list(x), w, threads = 0), "threads must be at least 1")
  expect_error(tarven_run_many(list(x, x), list(w)), "got 1 weathers for 2 run inputs")
  expect_error(tarven_read_run_input(3), "path must be a single file name")
  # weather kept from an earlier session has lost its parsed records
  stale <- unserialize(serialize(w, NULL))
  expect_error(tarven_run(x, stale), "read it again")
})

test_that("bad weather frames are errors naming the column", {
  records <- tarven:::.weather_records(example_weather())
  frame <- records[, c("date", "tmax_c", "tmin_c")]
  expect_error(tarven_weather(frame[-1, ], "NY", 40), "the frame has 364 rows")
  expect_error(tarven_weather(frame[, -2], "NY", 40), "no column tmax_c")
  expect_error(tarven_weather(transform(frame, tmin_c = "cold"), "NY", 40),
               "weather column tmin_c must hold numbers")
  with_gap <- frame
  with_gap$tmax_c[10] <- NA
  expect_error(tarven_weather(with_gap, "NY", 40), "tmax_c is empty or not finite in row 10")
  expect_error(tarven_weather(frame[, -1], "NY", 40), "no date column and no year")
  expect_error(tarven_weather(frame, "NY", "40"), "latitude must be")
  expect_error(tarven_weather(frame, c("a", "b"), 40), "site must be")
  expect_error(tarven_weather(frame, "NY", 40, season_start = "2015-06-01"),
               "the first date missing is 2016-01-01")
  expect_error(tarven_weather(frame, "NY", 40, season_start = "June"), "is not a date")
})

test_that("files the program would read otherwise are errors with the checker's diagnostics", {
  lines <- readLines(file.path(examples_dir(), "ny_planting.txt"))
  lines <- sub("3.0 2$", "3.O 2", lines)
  path <- tempfile(fileext = ".txt")
  writeLines(lines, path)
  expect_error(tarven_read_run_input(path), paste0(basename(path), ":[0-9]+:[0-9]+: error: "))
  expect_warning(x <- tarven_read_run_input(path, strict = FALSE), "error: ")
  expect_identical(x$maturityGroup, 3)
  short <- tempfile(fileext = ".txt")
  writeLines(head(readLines(file.path(examples_dir(), "NEWYORK_2015.txt")), 100), short)
  expect_error(tarven_read_weather(short), basename(short), fixed = TRUE)
  w <- tarven_read_weather(short, strict = FALSE)
  expect_true(any(grepl(basename(short), tarven_run(example_input(), w)$messages, fixed = TRUE)))
})
