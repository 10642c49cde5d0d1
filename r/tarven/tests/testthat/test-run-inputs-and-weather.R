# Run inputs as named lists of their 66 fields, and weather from files and
# from data frames.

test_that("a run input has the checker's field names and types, and writes back as read", {
  x <- example_input()
  expect_equal(names(x), tarven_run_input_fields())
  expect_length(x, 66L)
  expect_identical(x$weatherFile, "NEWYORK_2015.txt")
  expect_identical(x$plantingDoy, 135L)
  expect_identical(x$maturityGroup, 3)
  path <- tempfile(fileext = ".txt")
  tarven_write_run_input(x, path)
  expect_identical(readBin(path, "raw", 1e5),
                   readBin(file.path(examples_dir(), "ny_planting.txt"), "raw", 1e5))
  expect_identical(tarven_read_run_input(path), x)
})

test_that("a run input built from named values, or from another with changes", {
  x <- example_input()
  expect_identical(do.call(tarven_run_input, unclass(x)), x)
  later <- tarven_run_input(maturityGroup = 4.5, plantingDoy = 150, base = x)
  expect_identical(later$maturityGroup, 4.5)
  expect_identical(later$plantingDoy, 150L)
  expect_identical(later[setdiff(names(x), c("maturityGroup", "plantingDoy"))],
                   x[setdiff(names(x), c("maturityGroup", "plantingDoy"))])
  empty <- tarven_run_input()
  expect_identical(empty$cultivarName, "")
  expect_identical(empty$stemType, 0L)
  # single-precision fields keep the value as written (4.2, not 4.19999980926514)
  expect_identical(tarven_run_input(maturityGroup = 4.2)$maturityGroup, 4.2)
})

test_that("weather of a file: header, records and their dates", {
  w <- example_weather()
  expect_equal(c(w$site, format(w$latitude)), c("NEWYORK", "40.78"))
  records <- tarven:::.weather_records(w)
  expect_equal(nrow(records), 365L)
  expect_equal(names(records), c("year", "day", "month", "doy", "rain_mm", "tmax_c", "tmin_c",
                                 "srad_mj", "wind_kmh", "tdew_c", "et0_mm", "date"))
  expect_equal(range(records$date), as.Date(c("2015-01-01", "2015-12-31")))
})

test_that("weather from a data frame runs as the file it came from", {
  x <- example_input()
  w <- example_weather()
  records <- tarven:::.weather_records(w)
  from_columns <- tarven_weather(records[, names(records) != "date"], "NEWYORK", 40.78)
  from_dates <- tarven_weather(records[, c("date", "tmax_c", "tmin_c", "rain_mm", "wind_kmh")],
                               "NEWYORK", 40.78)
  expected <- tarven_run(x, w)
  for (weather in list(from_columns, from_dates)) {
    result <- tarven_run(x, weather)
    expect_identical(result$stages, expected$stages)
    expect_identical(result$daily, expected$daily)
  }
  # a season taken by date out of two years is that of the same days of one year
  two_years <- rbind(records, transform(records, year = 2016L, date = date + 365))
  season <- tarven_weather(two_years[, c("date", "tmax_c", "tmin_c", "rain_mm", "wind_kmh")],
                           "NEWYORK", 40.78, season_start = "2015-01-01")
  expect_identical(tarven_run(x, season)$stages, expected$stages)
})
