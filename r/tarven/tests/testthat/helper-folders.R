# Where the example and known-output folders of the repository are, and the
# tables of tarven-batch to compare with. The package build does not carry
# them: TARVEN_EXAMPLES, TARVEN_FIXTURES and TARVEN_BATCH name them (r/test
# and .ci/r set them); the tests that need them are skipped without.

examples_dir <- function() {
  dir <- Sys.getenv("TARVEN_EXAMPLES")
  if (dir == "" || !dir.exists(dir)) skip("TARVEN_EXAMPLES names no examples folder")
  normalizePath(dir)
}

fixtures_dir <- function() {
  dir <- Sys.getenv("TARVEN_FIXTURES")
  if (dir == "" || !dir.exists(dir)) skip("TARVEN_FIXTURES names no fixtures folder")
  normalizePath(dir)
}

# Working directories whose run lists the command line runs.
folder_path <- function(name) {
  if (name == "examples") examples_dir() else file.path(fixtures_dir(), name)
}
folders <- c("examples", "worked-example", "s3-option", "table-option")

run_list <- function(folder) scan(file.path(folder, "run.txt"), what = "", quiet = TRUE)

# Evaluates code in the folder (run inputs name their weather files from the
# working directory, as the program reads them).
in_folder <- function(folder, code) {
  old <- setwd(folder)
  on.exit(setwd(old))
  code
}

# tarven-batch --stages --daily in a copy of a folder's input files: both
# tables as the CSV text gives them, every cell a character string.
batch_tables <- local({
  made <- list()
  function(name) {
    batch <- Sys.getenv("TARVEN_BATCH")
    if (batch == "" || !file.exists(batch)) skip("TARVEN_BATCH names no tarven-batch program")
    if (is.null(made[[name]])) {
      work <- tempfile(name)
      dir.create(work)
      inputs <- list.files(folder_path(name), full.names = TRUE)
      inputs <- inputs[!dir.exists(inputs) & !grepl("\\.out$", inputs)]
      file.copy(inputs, work)
      status <- in_folder(work, system2(batch, c("--quiet", "--stages", "stages.csv", "--daily",
                                                 "daily.csv"), stdout = FALSE, stderr = FALSE))
      stopifnot(status == 0)
      read <- function(file) {
        read.csv(file.path(work, file), colClasses = "character", na.strings = character(0),
                 check.names = FALSE)
      }
      made[[name]] <<- list(stages = read("stages.csv"), daily = read("daily.csv"))
    }
    made[[name]]
  }
})

# A run input and weather of the examples, read once.
example_input <- function() tarven_read_run_input(file.path(examples_dir(), "ny_planting.txt"))
example_weather <- function() tarven_read_weather(file.path(examples_dir(), "NEWYORK_2015.txt"))
