# tarven_calibrate and tarven_sensitivity: data frames with the columns of
# the tools' CSV files and the same fit as tarven-calibrate, run inputs from
# memory, and faults as errors at their line and column (the cases of the
# Python module's tests).

truth <- list(R1Factor = 0.8, R7Factor = 1.15)

# Two site-years on the weather of examples/, run inputs in memory, and R1
# and R7 dated by the model with the values of `truth`.
twin <- function() {
  cultivar <- example_input()
  run_inputs <- list(
    ny2015 = tarven_run_input(weatherFile = file.path(examples_dir(), "NEWYORK_2015.txt"),
                              base = cultivar),
    sea2014 = tarven_run_input(weatherFile = file.path(examples_dir(), "SEATTLE_2014.txt"),
                               base = cultivar))
  rows <- lapply(names(run_inputs), function(name) {
    stages <- tarven_run(do.call(tarven_run_input, c(truth, list(base = run_inputs[[name]]))))$stages
    stages <- stages[stages$stage %in% c("r1", "r7"), ]
    data.frame(run_input = name, stage = stages$stage, date = stages$date)
  })
  list(run_inputs = run_inputs, observations = do.call(rbind, rows),
       parameters = data.frame(name = c("R1Factor", "R7Factor"), lower = c(0.5, 0.5),
                               upper = c(2, 2), initial = c(1.6, 0.6)))
}

test_that("calibration fits the twin and gives the tables of the tool", {
  t <- twin()
  fit <- tarven_calibrate(t$observations, t$parameters, run_inputs = t$run_inputs, starts = 3,
                          max_evals = 300, threads = 2)
  expect_named(fit$best, c("name", "value"))
  expect_named(fit$summary, c("stage", "n", "rmse_days_before", "bias_days_before",
                              "rmse_days_after", "bias_days_after", "flagged_before",
                              "flagged_after"))
  expect_named(fit$residuals, c("run_input", "stage", "observed", "simulated", "error_days",
                                "status"))
  expect_named(fit$trace, c("evaluation", "start", "R1Factor", "R7Factor", "rmse_days"))
  expect_gt(fit$rmse_before, 3)
  expect_equal(fit$rmse_after, 0)
  expect_true(all(fit$residuals$error_days == 0))
  expect_true(all(fit$residuals$status == "reached"))
  expect_s3_class(fit$residuals$observed, "Date")
  expect_identical(fit$residuals$observed, fit$residuals$simulated)
  # the fitted run inputs are the originals with the fitted values put in
  best <- as.list(setNames(fit$best$value, fit$best$name))
  for (name in names(t$run_inputs)) {
    expect_identical(fit$run_inputs[[name]],
                     do.call(tarven_run_input, c(best, list(base = t$run_inputs[[name]]))))
  }
})

# The walk-through of docs/calibration: the weather files made by
# tarven-csv2weather (beside tarven-batch) from data/, the tables and run
# inputs read from files.
walk_through <- function() {
  source_dir <- dirname(examples_dir())
  csv2weather <- file.path(dirname(Sys.getenv("TARVEN_BATCH")), "tarven-csv2weather")
  if (!file.exists(csv2weather)) skip("no tarven-csv2weather beside TARVEN_BATCH")
  work <- tempfile("walk")
  dir.create(work)
  file.copy(list.files(file.path(source_dir, "docs", "calibration"), full.names = TRUE), work)
  data <- file.path(source_dir, "data", "daily-weather-newyork-seattle-2012-2015.csv")
  make <- function(location, year, site, latitude, longitude, elevation) {
    status <- system2(csv2weather, c(shQuote(data), "--location", shQuote(location),
                                     "--year", year, "--site", site, "--latitude", latitude,
                                     "--longitude", longitude, "--elevation", elevation, "-o",
                                     file.path(work, paste0(site, "_", year, ".txt"))),
                      stdout = FALSE, stderr = FALSE)
    stopifnot(status == 0)
  }
  for (year in c(2014, 2015)) make("New York", year, "NEWYORK", 40.78, -73.97, 40)
  make("Seattle", 2014, "SEATTLE", 47.61, -122.33, 56)
  work
}

test_that("the calibration walk-through gives the fit and the files of tarven-calibrate", {
  work <- walk_through()
  fit <- in_folder(work, tarven_calibrate("observations.csv", "parameters.csv", threads = 2))
  expect_identical(fit$best$name, c("R1Factor", "R7Factor"))
  expect_equal(fit$best$value, c(0.86, 1.2))
  expect_equal(round(c(fit$rmse_before, fit$rmse_after), 2), c(3.04, 0.94))
  expect_named(fit$run_inputs, c("ny2014.txt", "ny2015.txt", "sea2014.txt"))
  tool <- Sys.getenv("TARVEN_CALIBRATE")
  if (tool == "" || !file.exists(tool)) skip("TARVEN_CALIBRATE names no tarven-calibrate program")
  status <- in_folder(work, system2(tool, c("--observations", "observations.csv", "--parameters",
                                            "parameters.csv", "--out", "fit", "--figure", "none",
                                            "--threads", "1"), stdout = FALSE, stderr = FALSE))
  expect_equal(status, 0)
  for (table in c("best", "summary", "residuals", "trace")) {
    written <- read.csv(file.path(work, "fit", paste0(table, ".csv")), na.strings = "",
                        check.names = FALSE)
    if (table == "residuals") {
      for (name in c("observed", "simulated")) written[[name]] <- as.Date(written[[name]])
    }
    expect_identical(fit[[table]], written, label = table)
  }
})

test_that("sensitivity gives the indices of the tool", {
  t <- twin()
  ranges <- data.frame(name = c("R1Factor", "PcrBase", "R7Factor"), lower = c(0.6, 10, 0.6),
                       upper = c(1.4, 20, 1.4))
  morris <- tarven_sensitivity(t$run_inputs$ny2015, ranges, method = "morris", n = 10,
                               outputs = c("r1", "r7"))
  expect_named(morris$indices, c("parameter", "output", "mu_star", "sigma"))
  # only the S3 calibration mode uses PcrBase
  expect_true(all(morris$indices$mu_star[morris$indices$parameter == "PcrBase"] == 0))
  sobol <- tarven_sensitivity(t$run_inputs$ny2015, ranges, n = 64, threads = 2)
  expect_named(sobol$indices, c("parameter", "output", "S1", "S1_conf", "ST", "ST_conf"))
  expect_named(sobol$outputs, c("output", "runs", "not_reached", "mean", "sd", "min", "max"))
  expect_identical(sobol$outputs$output, c("r1", "r5", "r7", "vstage_r7"))
  expect_true(all(sobol$outputs$runs == 64 * 5))
})

test_that("faults of the tables are errors at their place", {
  t <- twin()
  o <- t$observations
  p <- t$parameters
  cases <- list(
    list(o = transform(o, stage = c("r9", stage[-1])), p = p, message = "observations:2:"),
    list(o = o[, c("run_input", "stage")], p = p,
         message = "observations:1:1: error: missing column 'date'"),
    list(o = transform(o, date = "2015/06/01"), p = p, message = "observations:2:"),
    list(o = o, p = transform(p, name = c("R1Factr", "R7Factor")),
         message = "parameters:2:1: error: unknown field 'R1Factr'"),
    list(o = o, p = transform(p, lower = c(3, 0.5)), message = "parameters:2:"),
    list(o = transform(o, run_input = "nowhere"), p = p,
         message = "observations:2: error: run input file 'nowhere' cannot be read"))
  for (case in cases) {
    message <- tryCatch({
      tarven_calibrate(case$o, case$p, run_inputs = t$run_inputs)
      "no error"
    }, error = conditionMessage)
    expect_true(startsWith(message, case$message), label = message)
    expect_match(message, "error:", fixed = TRUE)
  }
})

test_that("wrong arguments are named", {
  t <- twin()
  expect_error(tarven_calibrate(t$observations, t$parameters, run_inputs = t$run_inputs,
                                method = "newton"), "method")
  expect_error(tarven_calibrate(t$observations, t$parameters, run_inputs = t$run_inputs,
                                stages = c("r1", "r6")), "unknown stage 'r6'")
  expect_error(tarven_calibrate(as.list(t$observations), t$parameters,
                                run_inputs = t$run_inputs), "data frame or a path")
  expect_error(tarven_sensitivity(t$run_inputs$ny2015, t$parameters, outputs = "r9"),
               "unknown output 'r9'")
})
