import { Table, TableCell, TableHeader, TableRow } from '@tiptap/extension-table';
import { tableEditingKey } from '@tiptap/pm/tables';
import { madeWithKey } from '../libraryInternals/pluginKeyNames';
import { nodeWriters } from '../markdown/writerRules';
import { repairingOnlyTouchedTables } from '../tables/tableRepairInRanges';

const ALIGNMENTS = ['left', 'center', 'right'];

/** A cell's column alignment: "left", "center", "right" or null. */
const alignAttribute = {
  default: null,
  parseHTML: (el: HTMLElement) => {
    const value = (el.style?.textAlign || el.getAttribute('align') || '').toLowerCase();
    return ALIGNMENTS.includes(value) ? value : null;
  },
  renderHTML: (attrs: Record<string, unknown>) =>
    typeof attrs.align === 'string' && ALIGNMENTS.includes(attrs.align) ? { style: `text-align: ${attrs.align}` } : {},
};

/** The table, written as a pipe table. */
export const TableNode = Table.extend({
  addProseMirrorPlugins() {
    return (this.parent?.() ?? []).map((plugin) =>
      madeWithKey(plugin, tableEditingKey) ? repairingOnlyTouchedTables(plugin) : plugin,
    );
  },
  addStorage() {
    return { ...this.parent?.(), markdown: { serialize: nodeWriters.table, parse: {} } };
  },
}).configure({ resizable: false });

export const TableRowNode = TableRow;

/** A header cell: exactly one paragraph, with its alignment. */
export const TableHeaderNode = TableHeader.extend({
  content: 'paragraph',
  addAttributes() {
    return { ...this.parent?.(), align: alignAttribute };
  },
});

/** A body cell: exactly one paragraph, with its alignment. */
export const TableCellNode = TableCell.extend({
  content: 'paragraph',
  addAttributes() {
    return { ...this.parent?.(), align: alignAttribute };
  },
});
