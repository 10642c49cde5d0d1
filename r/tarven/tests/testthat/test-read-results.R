# tarven_read_results: the tables of a tarven-batch --results database as
# data frames, in run order and with stages in season order, dates as Date;
# a missing database is an error naming it, not a new empty file.

results_database <- function() {
  batch <- Sys.getenv("TARVEN_BATCH")
  if (batch == "" || !file.exists(batch)) skip("TARVEN_BATCH names no tarven-batch program")
  work <- tempfile("results")
  dir.create(work)
  file.copy(list.files(examples_dir(), pattern = "\\.txt$", full.names = TRUE), work)
  status <- in_folder(work, system2(batch, c("--results", "results.sqlite", "--quiet",
                                             "--no-output-files"), stdout = FALSE, stderr = FALSE))
  stopifnot(status == 0)
  file.path(work, "results.sqlite")
}

test_that("the tables of a results database are data frames with dates as Date", {
  path <- results_database()
  tables <- tarven_read_results(path)
  expect_named(tables, c("runs", "stages", "daily", "parameters"))
  expect_identical(tables$runs$input_file, c("ny_planting.txt", "ny_emergence.txt",
                                             "seattle_s3.txt"))
  stages <- tables$stages
  expect_identical(stages$stage[stages$run == 1L], tarven_stages())
  expect_equal(nrow(tables$daily), 3 * 365)
  expect_s3_class(stages$date, "Date")
  expect_s3_class(tables$daily$date, "Date")
  # the stages of each run are those of the same run in process
  for (run in 1:3) {
    input <- tarven_read_run_input(file.path(dirname(path), tables$runs$input_file[run]))
    ran <- in_folder(dirname(path), tarven_run(input))
    got <- stages[stages$run == run, c("stage", "doy", "date", "status")]
    rownames(got) <- NULL
    expect_identical(got, ran$stages)
    daily <- tables$daily[tables$daily$run == run, ]
    expect_identical(daily$v_stage, ran$daily$v_stage)
  }
})

test_that("a missing database is an error naming it, and is not made", {
  missing <- file.path(tempdir(), "none.sqlite")
  expect_error(tarven_read_results(missing), "none.sqlite", fixed = TRUE)
  expect_false(file.exists(missing))
})
