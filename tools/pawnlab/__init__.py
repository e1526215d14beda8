"""Pawnroll's balance lab in Python: series and sweeps read into tables, the report's panels,
and sweeps submitted to a Dask cluster."""

from .series import SeriesError, load, read_rows  # noqa: F401
