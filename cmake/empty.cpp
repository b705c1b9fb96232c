// SPDX-License-Identifier: GPL-3.0-or-later
// Placeholder so that a folder without sources still forms a library.
