# tarven_run and tarven_run_many give exactly the command line's results on
# examples/ and the reference cases: every stage date and every daily value
# of tarven-batch's tables (exactly: the tables print the shortest exact
# form), and the stage, hypocotyl and V-stage tables of the output files at
# the precision they print.

series <- c("hypocotyl_length_cm", "node_temperature_factor", "r1_r5_progress", "v_stage")

results_of <- function(folder) {
  in_folder(folder, lapply(run_list(folder), function(name) {
    tarven_run(tarven_read_run_input(name))
  }))
}

same_number <- function(text, value) {
  ifelse(text == "", is.na(value), !is.na(value) & suppressWarnings(as.numeric(text)) == value)
}

for (name in folders) {
  test_that(paste("stages and daily series are those of tarven-batch:", name), {
    tables <- batch_tables(name)
    results <- results_of(folder_path(name))
    expect_equal(nrow(tables$stages), length(results))
    for (i in seq_along(results)) {
      row <- tables$stages[i, ]
      result <- results[[i]]
      expect_equal(result$stages$stage, tarven_stages())
      for (k in seq_along(tarven_stages())) {
        stage <- tarven_stages()[k]
        expect_equal(result$stages$status[k], row[[paste0(stage, "_status")]])
        expect_equal(format(result$stages$date[k]),
                     if (row[[paste0(stage, "_date")]] == "") "NA" else row[[paste0(stage, "_date")]])
        expect_true(same_number(row[[paste0(stage, "_doy")]], result$stages$doy[k]))
      }
      expect_equal(c(result$site, format(result$latitude)), c(row$site, row$latitude))
      days <- tables$daily[tables$daily$position == row$position, ]
      expect_equal(nrow(days), 365L)
      expect_equal(nrow(result$daily), 365L)
      expect_identical(as.integer(days$doy), result$daily$doy)
      for (column in series) {
        expect_identical(as.numeric(days[[column]]), result$daily[[column]],
                         label = paste(row$input_file, column))
      }
    }
  })

  test_that(paste("tarven_run_many gives the stages table of tarven-batch:", name), {
    tables <- batch_tables(name)
    folder <- folder_path(name)
    names <- run_list(folder)
    # a run list may name a file twice: the runs are keyed by position
    inputs <- in_folder(folder, lapply(names, tarven_read_run_input))
    names(inputs) <- names
    table <- in_folder(folder, tarven_run_many(inputs, threads = 2))
    expect_equal(names(table), names(tables$stages))
    for (column in names(table)) {
      text <- tables$stages[[column]]
      value <- table[[column]]
      if (inherits(value, "Date")) {
        expect_equal(ifelse(is.na(value), "", format(value)), text, label = column)
      } else if (is.numeric(value)) {
        expect_true(all(same_number(text, value)), label = column)
      } else {
        expect_equal(ifelse(is.na(value), "", value), text, label = column)
      }
    }
  })
}

# The stage rows, the hypocotyl lengths and the V-stages of an output file.
report_tables <- function(lines) {
  labels <- c(Planting = "planting", Emergence = "emergence", Unifoliate = "unifoliate",
              R1 = "r1", "R3.5" = "r35", R5 = "r5", R7 = "r7")
  stages <- list()
  hypocotyl <- character(0)
  vstage <- character(0)
  part <- ""
  for (line in lines) {
    if (startsWith(line, "MAIN_STAGES")) {
      part <- "stages"
    } else if (startsWith(line, "DOY\tHCLength")) {
      part <- "hypocotyl"
    } else if (startsWith(line, "DOY\tV-Stage")) {
      part <- "vstage"
    } else if (trimws(line) == "") {
      if (part %in% c("stages", "hypocotyl")) part <- ""
    } else if (part == "stages") {
      label <- sub("^(\\S+).*$", "\\1", line)
      fields <- regmatches(line, regexec("\\s(-?\\d+)\t(-?\\d+)/(-?\\d+)/(-?\\d+)$", line))[[1]]
      stages[[labels[[label]]]] <- as.integer(fields[2:5])
    } else if (part == "hypocotyl") {
      hypocotyl <- c(hypocotyl, line)
    } else if (part == "vstage") {
      vstage <- c(vstage, line)
    }
  }
  list(stages = stages, hypocotyl = hypocotyl, vstage = vstage)
}

# The same tables made from a run's result, printed as the output file prints them.
tables_of <- function(result) {
  st <- result$stages
  at <- function(stage) match(stage, st$stage)
  stages <- list()
  for (stage in c("planting", "emergence", "unifoliate", "r1", "r35", "r5", "r7")) {
    date <- st$date[at(stage)]
    if (stage == "planting" && is.na(date)) next  # a run from emergence has no planting row
    stages[[stage]] <- if (is.na(date)) {
      c(0L, 0L, 0L, 0L)
    } else {
      parts <- as.POSIXlt(date)
      c(st$doy[at(stage)], parts$mon + 1L, parts$mday, parts$year + 1900L)
    }
  }
  daily <- result$daily
  hypocotyl <- character(0)
  if (!is.na(st$doy[at("radicle")])) {
    days <- st$doy[at("radicle")]:(st$doy[at("emergence")] + 2L)
    hypocotyl <- sprintf("%d\t%.1f", days, daily$hypocotyl_length_cm[match(days, daily$doy)])
  }
  last <- st$doy[at("r7")]
  if (is.na(last)) last <- 0L
  shown <- daily$doy >= st$doy[at("emergence")] & daily$doy <= last & daily$v_stage > 0
  vstage <- sprintf("%d\t%.2f", daily$doy[shown], daily$v_stage[shown])
  list(stages = stages, hypocotyl = hypocotyl, vstage = vstage)
}

test_that("the output files of the reference cases and of the examples, at their precision", {
  cases <- list(
    list(folder = file.path(fixtures_dir(), "worked-example"),
         expected = file.path(fixtures_dir(), "worked-example", "expected")),
    list(folder = file.path(fixtures_dir(), "s3-option"),
         expected = file.path(fixtures_dir(), "s3-option", "expected")),
    list(folder = file.path(fixtures_dir(), "table-option"),
         expected = file.path(fixtures_dir(), "table-option", "expected")),
    list(folder = examples_dir(), expected = file.path(fixtures_dir(), "examples-expected")))
  for (case in cases) {
    checked <- 0L
    in_folder(case$folder, for (name in run_list(case$folder)) {
      run_input <- tarven_read_run_input(name)
      report <- file.path(case$expected, run_input$outputFile)
      if (run_input$outputSwitch != 1L || !file.exists(report)) next
      expect_equal(tables_of(tarven_run(run_input)), report_tables(readLines(report)),
                   label = name)
      checked <- checked + 1L
    })
    expect_gt(checked, 0L)
  }
})

test_that("the S3 option's choices are the console lines of the program", {
  folder <- file.path(fixtures_dir(), "s3-option")
  console <- readLines(file.path(folder, "expected", "stdout.txt"))
  in_folder(folder, for (name in run_list(folder)) {
    messages <- tarven_run(tarven_read_run_input(name))$messages
    program_lines <- messages[!grepl("^(\\S+:\\d+:\\d+: )?(warning|error|note): ", messages)]
    expect_gt(length(program_lines), 0L, label = name)
    expect_true(all(program_lines %in% console), label = name)
  })
})
