"""A picture of the screen as SVG: each cell in its colours, and the cursor."""

from xml.sax.saxutils import escape

# The 16 colours of a console attribute, in its order: blue 1, green 2, red 4, bright 8.
CONSOLE_COLOURS = (
    "#000000", "#000080", "#008000", "#008080", "#800000", "#800080", "#808000", "#C0C0C0",
    "#808080", "#0000FF", "#00FF00", "#00FFFF", "#FF0000", "#FF00FF", "#FFFF00", "#FFFFFF",
)

CELL_WIDTH = 9
CELL_HEIGHT = 18
FONT_SIZE = 15
MARGIN = 6
TITLE_HEIGHT = 22


def runs(row, value):
    """The row's cells grouped into runs of the same value: (first column, cells)."""
    grouped = []
    for column, cell in enumerate(row):
        if grouped and value(grouped[-1][1][-1]) == value(cell):
            grouped[-1][1].append(cell)
        else:
            grouped.append((column, [cell]))
    return grouped


def svg(snapshot, title):
    """The picture of a screen snapshot (rows of (text, attribute) cells, the cursor)."""
    rows = len(snapshot.cells)
    columns = len(snapshot.cells[0]) if rows else 0
    width = 2 * MARGIN + columns * CELL_WIDTH
    height = TITLE_HEIGHT + 2 * MARGIN + rows * CELL_HEIGHT
    top = TITLE_HEIGHT + MARGIN
    parts = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="0 0 {width} {height}">',
        f'<rect width="{width}" height="{height}" fill="#303030"/>',
        f'<text x="{MARGIN}" y="{TITLE_HEIGHT - 6}" fill="#E0E0E0" font-family="sans-serif" '
        f'font-size="13">{escape(title)}</text>',
        f'<g font-family="DejaVu Sans Mono, Liberation Mono, monospace" '
        f'font-size="{FONT_SIZE}" xml:space="preserve">',
    ]
    for index, row in enumerate(snapshot.cells):
        y = top + index * CELL_HEIGHT
        for column, cells in runs(row, lambda cell: cell[1] >> 4):
            parts.append(f'<rect x="{MARGIN + column * CELL_WIDTH}" y="{y}" '
                         f'width="{len(cells) * CELL_WIDTH}" height="{CELL_HEIGHT}" '
                         f'fill="{CONSOLE_COLOURS[cells[0][1] >> 4]}"/>')
        for column, cells in runs(row, lambda cell: cell[1] & 0x0F):
            while cells and cells[-1][0] == " ":
                cells = cells[:-1]
            while cells and cells[0][0] == " ":
                column, cells = column + 1, cells[1:]
            if not cells:
                continue
            text = "".join(cell[0] for cell in cells)
            parts.append(f'<text x="{MARGIN + column * CELL_WIDTH}" '
                         f'y="{y + CELL_HEIGHT - 5}" textLength="{len(cells) * CELL_WIDTH}" '
                         f'lengthAdjust="spacingAndGlyphs" '
                         f'fill="{CONSOLE_COLOURS[cells[0][1] & 0x0F]}">{escape(text)}</text>')
    parts.append("</g>")
    row, column = snapshot.cursor
    if snapshot.cursor_visible and 0 <= row < rows and 0 <= column < columns:
        parts.append(f'<rect x="{MARGIN + column * CELL_WIDTH}" '
                     f'y="{top + (row + 1) * CELL_HEIGHT - 3}" width="{CELL_WIDTH}" '
                     f'height="3" fill="#FFFFFF" stroke="#000000" stroke-width="0.5"/>')
    parts.append("</svg>")
    return "\n".join(parts) + "\n"
