// The page's behaviour: the main window's Compute, its menu bar and About box, its error box,
// its date fields with their calendar popups, and the link form (query parameters named as
// tallix-points' options).
// Every figure, date text and calendar step, the date fields' key rules, the error box's text,
// the escaping and the results' order and captions come from the engine compiled to
// WebAssembly (tallix-engine.js), which the desktop program runs too; this file keeps the DOM,
// the events, the focus and ARIA. Nothing is sent anywhere, and nothing is stored but the
// service worker's copy of the site (sw.js).
'use strict';

(() => {
    const $ = (id) => document.getElementById(id);

    const textFields = ['CycleEdit', 'TIS', 'TIG', 'PG', 'MSM', 'CM', 'AM', 'CO'];
    const optionFields = {
        cycle: 'CycleEdit',
        service: 'TIS',
        rank: 'TIG',
        grade: 'PG',
        msm: 'MSM',
        cm: 'CM',
        am: 'AM',
        cutoff: 'CO',
    };
    const rowLetters = 'ABCDEFGHIJ'.split('');

    // The browser's language stands for the user's regional settings: its short numeric date
    // gives the separator when that is one printable character (trimmed), else "/".
    function browserDateDelimiter() {
        try {
            const parts = new Intl.DateTimeFormat(navigator.language || undefined, {
                year: 'numeric',
                month: '2-digit',
                day: '2-digit',
            }).formatToParts(new Date(2000, 4, 1));
            const literal = parts.find((part) => part.type === 'literal');
            const separator = literal ? literal.value.trim() : '';
            if (separator.length === 1 && separator > ' ' && separator < '\x7f' && !/[0-9]/.test(separator))
                return separator;
        } catch (error) {
            // No Intl support: the default below.
        }
        return '/';
    }

    // The link's parameters as the command line has its options: a later one wins, and a "+"
    // stays a plus sign ('1e+2'), as nothing here submits a form that would write a space so.
    function linkParameters() {
        const parameters = new Map();
        for (const pair of location.search.slice(1).split('&')) {
            if (pair === '')
                continue;
            const equals = pair.indexOf('=');
            const decode = (text) => {
                try {
                    return decodeURIComponent(text);
                } catch (error) {
                    return text; // a stray "%": the text as it stands
                }
            };
            parameters.set(decode(equals < 0 ? pair : pair.slice(0, equals)), equals < 0 ? '' : decode(pair.slice(equals + 1)));
        }
        return parameters;
    }

    const params = linkParameters();
    // A link may carry its own separator, as tallix-points' --delimiter does.
    const linkDelimiter = params.get('delimiter');
    const delimiter = linkDelimiter !== undefined && linkDelimiter.length === 1 ? linkDelimiter : browserDateDelimiter();

    // The engine's functions over the module's memory. Texts cross as UTF-8 with their
    // lengths; results are read back by the size that the engine reports.
    function wrapEngine(module) {
        const encoder = new TextEncoder();
        const decoder = new TextDecoder();
        const withText = (text, use) => {
            const bytes = encoder.encode(text);
            const at = module._malloc(bytes.length + 1);
            if (!at)
                throw new Error('Out of memory');
            module.HEAPU8.set(bytes, at);
            try {
                return use(at, bytes.length);
            } finally {
                module._free(at);
            }
        };
        // A date field's text as UTF-16 code units, in which its caret is counted.
        const withText16 = (text, use) => {
            const at = module._malloc(2 * text.length + 2);
            if (!at)
                throw new Error('Out of memory');
            for (let i = 0; i < text.length; i++)
                module.HEAPU16[(at >> 1) + i] = text.charCodeAt(i);
            try {
                return use(at, text.length);
            } finally {
                module._free(at);
            }
        };
        const result = (at) => decoder.decode(module.HEAPU8.subarray(at, at + module._tallix_result_size()));
        const selection = () => ({ anchor: module._tallix_selection_anchor(), caret: module._tallix_selection_caret() });
        // Ctrl, Alt and Shift as the engine takes them.
        const modifiers = (event) => (event.ctrlKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.shiftKey ? 4 : 0);
        return {
            setDelimiter: (c) => module._tallix_set_delimiter(c.charCodeAt(0)),
            defaultTexts: () => result(module._tallix_default_texts()),
            compute: (line) => withText(line, (at, size) => result(module._tallix_compute(at, size))),
            explain: (line) => withText(line, (at, size) => result(module._tallix_explain(at, size))),
            whatIf: (line) => withText(line, (at, size) => result(module._tallix_what_if(at, size))),
            staleNote: (computed, shown) => withText(computed, (at, size) =>
                withText(shown, (shownAt, shownSize) => result(module._tallix_stale_note(at, size, shownAt, shownSize)))),
            parseDate: (text) => withText(text, (at, size) => module._tallix_parse_date(at, size)),
            formatDate: (date) => result(module._tallix_format_date(date)),
            makeDate: (year, month, day) => module._tallix_make_date(year, month, day),
            today: () => module._tallix_today(),
            // What a text typed into a date field does, apart from any field.
            arrowCaret: (text, caret, right) => withText16(text, (at, size) => module._tallix_arrow_caret(at, size, caret, right ? 1 : 0)),
            textAction: (typed) => ['discard', 'edit', 'nextPart'][withText16(typed, (at, size) => module._tallix_text_action(at, size))],
            escape: (text) => withText(text, (at, size) => result(module._tallix_escape(at, size))),
            unescape: (text) => withText(text, (at, size) => result(module._tallix_unescape(at, size))),
            errorText: (message) => withText(message, (at, size) => result(module._tallix_error_text(at, size))),
            // The figures' element ids and captions in the order of a computation's texts.
            results: () => Array.from({ length: module._tallix_result_count() }, (unused, i) => ({
                id: result(module._tallix_result_name(i)),
                caption: result(module._tallix_result_caption(i)),
            })),
            monthName: (month) => result(module._tallix_month_name(month)),
            dayName: (weekday) => result(module._tallix_day_name(weekday)),
            // A popup's month model.
            newCalendar: () => {
                const handle = module._tallix_calendar_new();
                return {
                    start: (date, startOfWeek) => module._tallix_calendar_start(handle, date, startOfWeek),
                    // 'none', 'choose', 'cancel' or 'step' (the step is made).
                    key: (name) => ['none', 'choose', 'cancel', 'step'][withText16(name, (at, size) => module._tallix_calendar_key(handle, at, size))],
                    pick: (cell) => module._tallix_calendar_pick(handle, cell) !== 0,
                    date: () => module._tallix_calendar_date(handle),
                    year: () => module._tallix_calendar_year(handle),
                    month: () => module._tallix_calendar_month(handle),
                    currentCell: () => module._tallix_calendar_current_cell(handle),
                    dayOfCell: (cell) => module._tallix_calendar_day_of_cell(handle, cell),
                    weekdayOfColumn: (column) => module._tallix_calendar_weekday_of_column(handle, column),
                    // A press at a pixel of the popup by the engine's hit rules: 'none',
                    // 'stepped', 'cancel' or 'day' (the day under it is current).
                    press: (x, y) => ['none', 'stepped', 'cancel', 'day'][module._tallix_calendar_press(handle, x, y)],
                };
            },
            // The popup's cell under a pixel strictly inside its grid, -1 for none.
            calendarCellAt: (x, y) => module._tallix_calendar_cell_at(x, y),
            // An area of the popup in its own pixels: 'popup', 'title', 'button' (index 0 to 4:
            // previous year, previous month, next month, next year, close), 'dayName' (column),
            // 'grid' or 'cell'; right and bottom lie just outside it.
            calendarArea: (kind, index = 0) => {
                module._tallix_calendar_area(['popup', 'title', 'button', 'dayName', 'grid', 'cell'].indexOf(kind), index);
                const [left, top, right, bottom] = [0, 1, 2, 3].map((edge) => module._tallix_area_edge(edge));
                return { left, top, right, bottom };
            },
            // A date field's parts and key rules.
            newField: () => {
                const handle = module._tallix_field_new();
                const actions = ['discard', 'edit', 'nextPart', 'openPopup', 'moveCaret'];
                return {
                    enter: (text) => withText16(text, (at, size) => module._tallix_field_enter(handle, at, size)),
                    // What a key does: 'discard', 'edit' (the input's own), 'nextPart', 'openPopup' or
                    // 'moveCaret'.
                    key: (event, text) => actions[withText16(event.key, (keyAt, keySize) =>
                        withText16(text, (at, size) => module._tallix_field_key(handle, keyAt, keySize, modifiers(event), at, size)))],
                    input: (typed, text) => actions[withText16(typed, (typedAt, typedSize) =>
                        withText16(text, (at, size) => module._tallix_field_input(handle, typedAt, typedSize, at, size)))],
                    partAtCaret: (text, caret) => withText16(text, (at, size) => module._tallix_field_part_at_caret(handle, at, size, caret)),
                    // The current part's selection of a text of that length: anchor and caret.
                    select: (length) => {
                        module._tallix_field_select(handle, length);
                        return selection();
                    },
                };
            },
        };
    }

    let engine = null;


    const errorBox = $('ErrorBox');
    const aboutBox = $('frmAbout');
    const menuBar = $('MainMenu1');

    // A modal box with one button, which has the focus and closes it, as Escape does; when it
    // closes, the control that had the focus before has it again.
    function modalBox(box, button) {
        let focusBefore = null;
        button.addEventListener('click', () => box.close());
        box.addEventListener('close', () => {
            // The close event comes a task after the box has gone; a key pressed in between
            // (Alt+H, say) may already have put the focus elsewhere, and keeps it.
            const unmoved = document.activeElement === document.body
                || document.activeElement === focusBefore || box.contains(document.activeElement);
            if (unmoved && focusBefore && focusBefore.isConnected)
                focusBefore.focus();
            focusBefore = null;
        });
        return () => {
            focusBefore = document.activeElement;
            // The page behind comes back when the box closes, and a screen reader then reads
            // a live region that still holds its sentence.
            $('Announcement').replaceChildren();
            box.showModal();
            button.focus();
        };
    }

    const showErrorBox = modalBox(errorBox, $('ErrorOK'));
    const showAbout = modalBox(aboutBox, $('cmdOK'));

    // The About box's links say where they lead, and Tab goes round the box as in the window:
    // from OK to the first link, and Shift+Tab back.
    const aboutStops = [...aboutBox.querySelectorAll('a.urllabel'), $('cmdOK')];
    for (const link of aboutBox.querySelectorAll('a.urllabel'))
        link.setAttribute('aria-description', link.getAttribute('href'));
    // A link label's menu of one item, "Copy", which puts the caption on the clipboard; the
    // menu key, Shift+F10 or the right button open it under the label, on its item.
    const urlMenu = $('UrlMenu');
    let menuLink = null;
    function openUrlMenu(link) {
        menuLink = link;
        const client = $('AboutClient');
        urlMenu.style.left = `${client.offsetLeft + link.offsetLeft}px`;
        urlMenu.style.top = `${client.offsetTop + link.offsetTop + link.offsetHeight}px`;
        urlMenu.hidden = false;
        $('CopyItem').focus();
    }
    function closeUrlMenu() {
        urlMenu.hidden = true;
        if (menuLink)
            menuLink.focus();
        menuLink = null;
    }
    function copyCaption() {
        const caption = menuLink ? menuLink.textContent : '';
        closeUrlMenu();
        navigator.clipboard?.writeText(caption).catch(() => {});
    }
    for (const link of aboutBox.querySelectorAll('a.urllabel')) {
        link.addEventListener('contextmenu', (event) => {
            event.preventDefault();
            openUrlMenu(link);
        });
        link.addEventListener('keydown', (event) => {
            if (event.key === 'F10' && event.shiftKey && !event.altKey && !event.ctrlKey) {
                event.preventDefault();
                openUrlMenu(link);
            }
        });
    }
    $('CopyItem').addEventListener('click', copyCaption);
    urlMenu.addEventListener('keydown', (event) => {
        if (event.key === 'Enter' || event.key === ' ') {
            event.preventDefault();
            copyCaption();
        } else if (event.key === 'Escape' || event.key === 'Tab') {
            // The box stays open: Escape closes only the menu.
            event.preventDefault();
            event.stopPropagation();
            closeUrlMenu();
        }
    });
    urlMenu.addEventListener('focusout', (event) => {
        if (!urlMenu.hidden && !urlMenu.contains(event.relatedTarget))
            urlMenu.hidden = true;
    });
    // The focus stays in an open box: Tab and Shift+Tab go round its stops from wherever the
    // focus is (the box itself, say), never on to the browser's own controls after the last.
    // The links' Copy menu keeps its Tab, which closes it.
    const boxStops = new Map([[errorBox, [$('ErrorOK')]], [aboutBox, aboutStops]]);
    document.addEventListener('keydown', (event) => {
        if (event.key !== 'Tab' || event.altKey || event.ctrlKey || event.metaKey || event.defaultPrevented)
            return;
        const box = [errorBox, aboutBox].find((each) => each.open);
        if (!box)
            return;
        event.preventDefault();
        const stops = boxStops.get(box);
        const at = stops.indexOf(document.activeElement);
        const by = event.shiftKey ? -1 : 1;
        const next = at < 0 ? (event.shiftKey ? stops.length - 1 : 0) : (at + by + stops.length) % stops.length;
        stops[next].focus();
    });
    const modalOpen = () => errorBox.open || aboutBox.open;

    function showError(message) {
        // Without the engine (it failed to load) the message as it stands.
        $('ErrorText').textContent = engine ? engine.errorText(message) : message;
        showErrorBox();
    }

    function rating(letter) {
        const chosen = document.querySelector(`input[name="${letter}"]:checked`);
        return chosen ? chosen.value : '0';
    }

    // The texts exactly as the fields hold them and the chosen rating of each row; a failure
    // writes no label, so all seven keep their texts.
    function computeClick() {
        const texts = textFields.map((id) => $(id).value);
        const ratings = rowLetters.map(rating).join('');
        const line = texts.map((text) => engine.escape(text)).join('\t') + '\t' + ratings;
        let fields;
        try {
            fields = engine.compute(line).split('\t');
        } catch (error) {
            workingRefused();
            showError(String(error && error.message ? error.message : error));
            return;
        }
        if (fields[0] === 'error') {
            workingRefused();
            showError(engine.unescape(fields.slice(1).join('\t')));
            return;
        }
        engine.results().forEach(({ id }, i) => {
            $(id).firstElementChild.textContent = fields[i];
        });
        for (const value of document.querySelectorAll('#ResultValues .value'))
            keepCaptionBefore(value);
        showWorking(line, caseLink(texts, ratings));
        showWhatIf(line);
        announce([...document.querySelectorAll('#ResultValues .value')]
            .map((value) => `${value.previousElementSibling.textContent} ${value.textContent}`)
            .join(', '));
    }

    // A screen reader hears the sentence once, the second identical one too: the region is
    // emptied and, once the browser has drawn that, given the sentence, which it then reports
    // as added (a text put back in one step is no change to it). A screen reader drops an
    // addition equal to the last one it heard, so every other sentence ends in a no-break
    // space, which is not heard.
    let announcing = 0;
    // Emptied at the next key or press: a region that keeps its sentence is read again when the
    // page comes back from a modal box.
    for (const type of ['keydown', 'pointerdown'])
        document.addEventListener(type, () => { if (announcing) $('Announcement').replaceChildren(); }, true);
    function announce(sentence) {
        const region = $('Announcement');
        const turn = ++announcing;
        region.replaceChildren();
        requestAnimationFrame(() => requestAnimationFrame(() => {
            if (turn === announcing)
                region.textContent = turn % 2 ? sentence : sentence + '\u00a0';
        }));
    }

    // A figure wider than its box reaches out to the left; its caption then moves to the left
    // so that at least 3 design pixels stay between them.
    function keepCaptionBefore(value) {
        const caption = value.previousElementSibling;
        caption.style.transform = '';
        const box = value.getBoundingClientRect();
        const figureLeft = Math.min(box.left, value.firstElementChild.getBoundingClientRect().left);
        const gap = (3 * box.width) / 33;
        const overlap = caption.getBoundingClientRect().right - (figureLeft - gap);
        if (overlap > 0)
            caption.style.transform = `translateX(${-overlap}px)`;
    }

    // The working of the last computation that succeeded, under the results, and the review
    // sheet that the print style sheet makes of it. Its words and figures are the engine's,
    // one item a line; this builds them into headings, tables and notes, and puts the link
    // that reads the case back in where the engine places its caption.
    const working = $('Working');
    const reviewSheetItem = $('ReviewSheet1');

    // The case in the link form: every field by its option's name, the ratings as ten digits,
    // and the separator in force, so that the link reads back the same in any language.
    function caseLink(texts, ratings) {
        const encode = (text) => encodeURIComponent(text).replace(/%2F/gi, '/');
        const query = [
            `delimiter=${encode(delimiter)}`,
            ...Object.entries(optionFields).map(([name, id]) => `${name}=${encode(texts[textFields.indexOf(id)])}`),
            `ratings=${ratings}`,
        ];
        return `${location.href.replace(/[?#][^]*$/, '')}?${query.join('&')}`;
    }

    function showWorking(line, link) {
        let items;
        try {
            items = engine.explain(line).split('\n').map((item) => item.split('\t').map((text) => engine.unescape(text)));
        } catch (error) {
            items = [['error']];
        }
        // Not to be met, as the same engine computed the case; the figures just written then
        // have no working to show.
        if (items[0][0] === 'error') {
            workingRefused();
            working.hidden = true;
            delete document.documentElement.dataset.sheet;
            return;
        }
        $('Sheet').replaceChildren(buildSheet(items, link));
        working.hidden = false;
        reviewSheetItem.setAttribute('aria-disabled', 'false');
        document.documentElement.dataset.sheet = 'shown';
    }

    // As the window's Review Sheet: there is a sheet to print only after a Compute that
    // succeeded. What is shown stays, as the result labels keep their texts.
    function workingRefused() {
        reviewSheetItem.setAttribute('aria-disabled', 'true');
    }

    // The engine's items: "section" (the caption of the part that shows the sheet), "title",
    // "date", each "heading" with the "columns" and "figure" items under it (a caption and its
    // figures, a table of its own part of the sheet), "note", and "link" (the caption of the
    // link to the case). A row with fewer figures than its table has columns has them in the
    // rightmost columns, its caption spanning the rest.
    // An element made under a parent, with its text and class when given.
    function element(tag, parent, text, className) {
        const made = document.createElement(tag);
        if (text !== undefined)
            made.textContent = text;
        if (className)
            made.className = className;
        parent.appendChild(made);
        return made;
    }

    function buildSheet(items, link) {
        const sheet = document.createDocumentFragment();
        const tables = [];
        let part = sheet;
        let table = null;
        const tableHere = () => {
            if (!table) {
                table = element('table', part);
                element('tbody', table);
                tables.push(table);
            }
            return table;
        };
        for (const [at, [kind, ...cells]] of items.entries()) {
            switch (kind) {
            case 'section':
                $('WorkingCaption').textContent = cells[0];
                break;
            case 'title':
                element('h2', sheet, cells[0]);
                break;
            case 'heading':
                part = element('section', sheet);
                element('h3', part, cells[0]);
                table = null;
                break;
            case 'columns': {
                const head = tableHere().createTHead().insertRow();
                cells.forEach((cell, i) => {
                    element('th', head, cell, i > 0 ? 'figure' : undefined).scope = 'col';
                });
                break;
            }
            case 'date':
            case 'figure': {
                const row = element('tr', tableHere().tBodies[0]);
                element('th', row, cells[0]).scope = 'row';
                for (const cell of cells.slice(1))
                    element('td', row, cell, 'figure');
                break;
            }
            case 'note':
            case 'link': {
                // A note that figures follow belongs to its part ("TIS + TIG + Dec + EPR as
                // printed make ..."); the others close the sheet.
                const within = kind === 'note' && items[at + 1]?.[0] === 'figure';
                if (!within)
                    part = sheet;
                table = null;
                const paragraph = element('p', part, cells[0], kind === 'note' ? 'note' : 'caselink');
                if (kind === 'link') {
                    paragraph.append(' ');
                    element('a', paragraph, link).href = link;
                }
                break;
            }
            default:
                break; // an item of a later engine that this page does not know
            }
        }
        for (const each of tables) {
            const width = Math.max(...[...each.rows].map((row) => row.cells.length));
            for (const row of each.rows)
                row.cells[0].colSpan = width - row.cells.length + 1;
        }
        return sheet;
    }

    // What would change the figures of the last computation that succeeded, beside its working
    // and printed with it: the engine's sentence, its table of changes (a note under the row
    // it belongs to), the months to the caps and the line on later rules, laid out here.
    const whatIf = $('WhatIf');
    let computedLine = null;

    function showWhatIf(line) {
        let items;
        try {
            items = engine.whatIf(line).split('\n').map((item) => item.split('\t').map((text) => engine.unescape(text)));
        } catch (error) {
            items = [['error']];
        }
        if (items[0][0] === 'error') {
            whatIf.hidden = true;
            computedLine = null;
            return;
        }
        $('WhatIfRows').replaceChildren(buildWhatIf(items));
        whatIf.hidden = false;
        computedLine = line;
        markStale();
    }

    function buildWhatIf(items) {
        const part = document.createDocumentFragment();
        let table = null;
        let columns = 0;
        let caps = null;
        for (const [kind, ...cells] of items) {
            switch (kind) {
            case 'section':
                $('WhatIfCaption').textContent = cells[0];
                break;
            case 'answer':
                element('p', part, cells[0], 'answer');
                break;
            case 'columns': {
                // In a box of its own, which scrolls sideways where the width is short.
                table = element('table', element('div', part, undefined, 'tablebox'));
                const head = table.createTHead().insertRow();
                cells.forEach((cell, i) => {
                    element('th', head, cell, i > 0 ? 'figure' : undefined).scope = 'col';
                });
                columns = cells.length;
                element('tbody', table);
                break;
            }
            case 'row': {
                const row = element('tr', table.tBodies[0]);
                element('th', row, cells[0]).scope = 'row';
                // A row with its note alone: the note across the figures' columns.
                if (cells.length === 2) {
                    element('td', row, cells[1], 'rownote').colSpan = columns - 1;
                    break;
                }
                for (const cell of cells.slice(1))
                    element('td', row, cell, 'figure');
                break;
            }
            case 'rownote': {
                const row = element('tr', table.tBodies[0], undefined, 'rownote');
                element('td', row);
                element('td', row, cells[0], 'rownote').colSpan = columns - 1;
                break;
            }
            case 'cap':
                caps = caps || element('ul', part, undefined, 'caps');
                element('li', caps, `${cells[0]}: ${cells[1]}`);
                break;
            case 'rules': {
                // Printed once: the sheet above says the same where its cycle is a later one.
                const onSheet = [...$('Sheet').querySelectorAll('p.note')].some((p) => p.textContent === cells[0]);
                element('p', part, cells[0], onSheet ? 'note onsheet' : 'note');
                break;
            }
            default:
                break; // an item of a later engine that this page does not know
            }
        }
        return part;
    }

    // A field changed since the last computation that succeeded: its working and its what-if
    // say so at their heads, in the engine's words, and print so.
    function markStale() {
        const shown = textFields.map((id) => engine.escape($(id).value)).join('\t') + '\t' + rowLetters.map(rating).join('');
        const note = computedLine === null ? '' : engine.staleNote(computedLine, shown);
        for (const [id, before] of [['Sheet', 'section'], ['WhatIfRows', 'p.answer']]) {
            const box = $(id);
            let paragraph = box.querySelector(':scope > p.stale');
            if (!note) {
                paragraph?.remove();
                continue;
            }
            if (!paragraph) {
                paragraph = document.createElement('p');
                paragraph.className = 'note stale';
                box.insertBefore(paragraph, box.querySelector(`:scope > ${before}`));
            }
            paragraph.textContent = note;
        }
    }
    // Whatever changes a field (typing, the calendar, a paste, a rating's button) ends in one
    // of these events.
    for (const type of ['input', 'change', 'keyup', 'pointerup', 'focusout'])
        document.addEventListener(type, () => { if (engine && computedLine !== null) markStale(); });
    openWhilePrinting(whatIf);

    function reviewSheet() {
        if (reviewSheetItem.getAttribute('aria-disabled') !== 'true')
            window.print();
    }

    // Printed, a section is whole, folded on the screen or not.
    function openWhilePrinting(section) {
        let foldedBeforePrint = false;
        window.addEventListener('beforeprint', () => {
            foldedBeforePrint = !section.open;
            section.open = true;
        });
        window.addEventListener('afterprint', () => {
            if (foldedBeforePrint)
                section.open = false;
            foldedBeforePrint = false;
        });
    }
    openWhilePrinting(working);

    // Of the input's own edits only these delete; the rest (paste, drop, cut, undo) are refused,
    // as the window's field refuses their keys.
    const deletingKeys = new Set(['deleteContentBackward', 'deleteContentForward', 'deleteWordForward']);
    // The field whose text a mouse button is being pressed on (the release may come elsewhere).
    let pressedField = null;

    // The rules of what a key does, which part is selected and what is refused are the
    // engine's (the desktop field runs the same); the field applies them to its input.
    class DateField {
        constructor(input) {
            this.input = input;
            this.button = input.nextElementSibling;
            this.date = 0;
            this.parts = null; // the engine's, once it is loaded
            this.lastValue = input.value;
            this.popup = null;
            this.leftForAnotherWindow = false;

            input.addEventListener('beforeinput', (event) => this.filter(event));
            input.addEventListener('input', () => this.checkInserted());
            input.addEventListener('keydown', (event) => this.key(event));
            input.addEventListener('focus', () => {
                this.lastValue = input.value;
                // The focus given back by the popup, the error box or the browser keeps the
                // part that the user selected.
                if (this.leftForAnotherWindow) {
                    this.leftForAnotherWindow = false;
                    return;
                }
                if (!this.parts)
                    return;
                this.parts.enter(input.value);
                // A press that enters the field places the caret, and its release selects the
                // part that holds it.
                if (pressedField !== this)
                    this.selectPart();
            });
            input.addEventListener('mousedown', (event) => {
                pressedField = this;
                // A press inside the selection places the caret, as in an edit that drags no
                // text: the browser would keep the selection for a drag of its own.
                if (!event.shiftKey && document.activeElement === input && input.selectionStart !== input.selectionEnd)
                    input.setSelectionRange(input.selectionStart, input.selectionStart);
            });
            input.addEventListener('blur', (event) => this.leave(event));
            // The button takes no focus: the field or the popup keeps it.
            this.button.addEventListener('mousedown', (event) => event.preventDefault());
            this.button.addEventListener('click', () => this.popupAction());
        }

        // The release of a press on the field, wherever it comes: the part at the caret, in
        // place of the browser's own release handling.
        release(event) {
            event.preventDefault();
            if (!this.parts || document.activeElement !== this.input)
                return;
            this.partAtCaret();
            this.selectPart();
        }

        setText(text) {
            this.input.value = text;
            this.lastValue = text;
        }

        // Writing Date: a new value rewrites the text with the engine's date format.
        setDate(date) {
            if (date === this.date)
                return;
            this.date = date;
            this.setText(date === 0 ? '' : engine.formatDate(date));
        }

        key(event) {
            if (!this.parts)
                return;
            switch (this.parts.key(event, this.input.value)) {
            case 'openPopup':
                event.preventDefault();
                this.popupAction();
                break;
            case 'nextPart':
                event.preventDefault();
                this.selectPart();
                break;
            case 'moveCaret': {
                event.preventDefault();
                const input = this.input;
                const caret = input.selectionDirection === 'backward' ? input.selectionStart : input.selectionEnd;
                const to = engine.arrowCaret(input.value, caret, event.key === 'ArrowRight');
                input.setSelectionRange(to, to);
                break;
            }
            case 'discard':
                event.preventDefault();
                break;
            default:
                break; // the input's own
            }
        }

        // Text that comes without a key the engine has seen (a composing keyboard, a drop):
        // digits only, the separator moving on; deletions by the input's own keys.
        filter(event) {
            const type = event.inputType;
            if (type === 'insertText' && this.parts) {
                const action = this.parts.input(event.data || '', this.input.value);
                if (action !== 'edit')
                    event.preventDefault();
                if (action === 'nextPart')
                    this.selectPart();
            } else if (!deletingKeys.has(type)) {
                event.preventDefault();
            }
        }

        // What a keyboard that composes its text (and cannot be refused beforehand) put in
        // must be digits too; anything else takes the text back.
        checkInserted() {
            const before = this.lastValue;
            const after = this.input.value;
            let start = 0;
            while (start < before.length && start < after.length && before[start] === after[start])
                start += 1;
            let end = 0;
            while (end < before.length - start && end < after.length - start
                   && before[before.length - 1 - end] === after[after.length - 1 - end])
                end += 1;
            const inserted = after.slice(start, after.length - end);
            if (inserted === '' || engine.textAction(inserted) === 'edit') {
                this.lastValue = after;
            } else {
                this.input.value = before;
                this.input.setSelectionRange(start, start);
            }
        }

        partAtCaret() {
            this.parts.partAtCaret(this.input.value, this.input.selectionEnd || 0);
        }

        selectPart() {
            const { anchor, caret } = this.parts.select(this.input.value.length);
            this.input.setSelectionRange(Math.min(anchor, caret), Math.max(anchor, caret), caret < anchor ? 'backward' : 'forward');
        }

        // A text that is no date keeps the focus, silently; an empty one clears the date. The
        // focus that goes to the field's popup, the error box or out of the browser window
        // does not leave the field.
        leave(event) {
            const to = event.relatedTarget;
            if ((this.popup && this.popup.contains(to)) || (to instanceof Element && (to.closest('dialog') || menuBar.contains(to)))
                || !document.hasFocus()) {
                this.leftForAnotherWindow = true;
                return;
            }
            this.check();
        }

        check() {
            const text = this.input.value;
            if (text === '') {
                this.date = 0;
                return;
            }
            if (!engine)
                return;
            const date = engine.parseDate(text);
            if (Number.isNaN(date)) {
                if (!modalOpen())
                    this.input.focus();
                return;
            }
            this.date = date;
        }

        popupAction() {
            if (!engine)
                return;
            if (!this.popup)
                this.popup = new CalendarPopup(this);
            if (this.popup.visible)
                this.popup.cancel();
            else
                this.popup.show();
        }
    }

    const startOfWeek = 1; // Monday, the field's first weekday
    const svg = (points) =>
        `<svg viewBox="0 0 16 16" aria-hidden="true">${points.map((p) => `<polygon points="${p}"/>`).join('')}</svg>`;
    // Triangles of a 16-pixel button (c = 4, h2 = 8).
    const arrows = {
        prevYear: svg(['11,4 11,12 8,7', '7,4 7,12 4,7']),
        prevMonth: svg(['11,4 11,11 4,7']),
        nextMonth: svg(['4,4 4,11 11,7']),
        nextYear: svg(['8,4 8,12 11,7', '4,4 4,12 7,7']),
        close: '<svg viewBox="0 0 16 16" aria-hidden="true"><path d="M4 12 L12 3" stroke="#800000" stroke-width="2"/>'
            + '<path d="M4 3 L12 12" stroke="#800000" stroke-width="3"/></svg>',
    };
    let popupCount = 0;

    class CalendarPopup {
        constructor(field) {
            this.field = field;
            this.tracking = false;
            // The engine's month model of the shown month and the current day.
            this.model = engine.newCalendar();
            this.model.start(engine.today(), startOfWeek);
            const id = `CalPop${++popupCount}`;
            const root = document.createElement('div');
            root.className = 'calpop';
            root.id = id;
            root.hidden = true;
            root.setAttribute('role', 'dialog');
            const u = (n) => `calc(${n} * var(--u))`;
            // Each part where the engine's table of the popup's areas puts it, in its own
            // pixels scaled by --u, relative to the part that holds it.
            const place = (element, box, origin = { left: 0, top: 0 }) => {
                element.style.left = u(box.left - origin.left);
                element.style.top = u(box.top - origin.top);
                element.style.width = u(box.right - box.left);
                element.style.height = u(box.bottom - box.top);
                return element;
            };
            const add = (tag, className, box, parent = root, origin = undefined) => {
                const element = document.createElement(tag);
                element.className = className;
                parent.appendChild(place(element, box, origin));
                return element;
            };
            const area = engine.calendarArea;
            const whole = area('popup');
            this.width = whole.right;
            root.style.width = u(whole.right);
            root.style.height = u(whole.bottom);
            this.title = add('div', 'caltitle', area('title'));
            this.title.id = `${id}Title`;
            this.title.setAttribute('aria-live', 'polite');
            // Named by its month, as the title shows it.
            root.setAttribute('aria-labelledby', this.title.id);
            // A press on a button goes through the popup's own pointer handling, which finds the
            // buttons under the point by the engine's rules.
            const step = (name, label, index) => {
                const button = add('button', `step ${name}`, area('button', index));
                button.type = 'button';
                button.tabIndex = -1;
                button.setAttribute('aria-label', label);
                button.innerHTML = arrows[name];
                return button;
            };
            step('prevYear', 'Previous year', 0);
            step('prevMonth', 'Previous month', 1);
            step('nextMonth', 'Next month', 2);
            step('nextYear', 'Next year', 3);
            // The grid holds the keyboard focus and points at the current day: the day names
            // and the cells, to the popup's bottom.
            const gridArea = area('grid');
            const gridBox = { left: 0, top: area('dayName', 1).top, right: whole.right, bottom: whole.bottom };
            this.grid = add('div', 'calgrid', gridBox);
            this.grid.tabIndex = -1;
            this.grid.setAttribute('role', 'grid');
            this.grid.setAttribute('aria-labelledby', this.title.id);
            const rowBox = (top, bottom) => ({ left: 0, top, right: whole.right, bottom });
            const headBox = rowBox(area('dayName', 1).top, area('dayName', 1).bottom);
            const head = add('div', 'calrow', headBox, this.grid, gridBox);
            head.setAttribute('role', 'row');
            for (let column = 1; column <= 7; column++) {
                const name = add('div', 'dayname', area('dayName', column), head, headBox);
                name.setAttribute('role', 'columnheader');
                name.textContent = engine.dayName(this.model.weekdayOfColumn(column));
                name.style.position = 'absolute';
            }
            // The etched line three pixels above the grid: two lines of one screen pixel each,
            // as the style sheet draws them.
            add('div', 'etched', { left: gridArea.left, top: gridArea.top - 3, right: gridArea.right, bottom: gridArea.top - 1 })
                .style.removeProperty('height');
            this.cells = [];
            for (let row = 1; row <= 6; row++) {
                const first = area('cell', 7 * (row - 1) + 1);
                const lineBox = rowBox(first.top, first.bottom);
                const line = add('div', 'calrow', lineBox, this.grid, gridBox);
                line.setAttribute('role', 'row');
                for (let column = 1; column <= 7; column++) {
                    const n = this.cells.length + 1;
                    const cell = add('div', 'cell', area('cell', n), line, lineBox);
                    cell.style.position = 'absolute';
                    cell.id = `${id}Cell${n}`;
                    cell.setAttribute('role', 'gridcell');
                    cell.dataset.cell = String(n);
                    this.cells.push(cell);
                }
            }
            step('close', 'Close', 4);
            for (const row of this.grid.querySelectorAll('.calrow'))
                row.style.position = 'absolute';
            this.root = root;
            // Nothing in the popup takes the focus from the grid, its buttons included.
            root.addEventListener('mousedown', (event) => event.preventDefault());
            // The popup has the keyboard: a key that is not the calendar's does nothing, Tab
            // included.
            root.addEventListener('keydown', (event) => {
                event.preventDefault();
                event.stopPropagation();
                this.key(event.key);
            });
            root.addEventListener('pointerdown', (event) => this.pointerDown(event));
            root.addEventListener('pointermove', (event) => this.pointerMove(event));
            root.addEventListener('pointerup', () => this.pointerUp());
            // Losing activation closes the popup without writing a date; the focus that goes
            // elsewhere than to the field leaves the field.
            root.addEventListener('focusout', (event) => {
                const to = event.relatedTarget;
                if (!this.visible || root.contains(to))
                    return;
                this.hide(false);
                field.leftForAnotherWindow = false;
                if (to !== field.input && document.hasFocus())
                    field.check();
            });
            document.body.appendChild(root);
        }

        get visible() {
            return !this.root.hidden;
        }

        contains(element) {
            return element instanceof Node && this.root.contains(element);
        }

        // Below the field, or above it where the page ends; moved left where it would leave
        // the right edge.
        placeBy(input) {
            const box = input.getBoundingClientRect();
            const width = this.root.offsetWidth;
            const height = this.root.offsetHeight;
            const viewWidth = document.documentElement.clientWidth;
            const viewHeight = document.documentElement.clientHeight;
            let left = box.left + 1;
            if (left + width > viewWidth)
                left = viewWidth - width - 1;
            let top = box.bottom + 1;
            if (top + height > viewHeight && box.top - height >= 0)
                top = box.top - height;
            this.root.style.left = `${Math.max(left, 0) + window.scrollX}px`;
            this.root.style.top = `${top + window.scrollY}px`;
        }

        show() {
            const text = this.field.input.value;
            let date = text === '' ? NaN : engine.parseDate(text);
            if (Number.isNaN(date))
                date = engine.today();
            this.start(date);
            this.root.hidden = false;
            this.field.button.setAttribute('aria-expanded', 'true');
            this.placeBy(this.field.input);
            this.render();
            this.grid.focus();
        }

        hide(focusField) {
            this.tracking = false;
            this.root.hidden = true;
            this.field.button.setAttribute('aria-expanded', 'false');
            if (focusField)
                this.field.input.focus();
        }

        cancel() {
            this.hide(true);
        }

        write() {
            const date = this.model.date();
            this.hide(false);
            this.field.setDate(date);
            this.field.input.focus();
        }

        start(date) {
            this.model.start(date, startOfWeek);
        }

        // A key by its name, as the buttons press theirs.
        key(name) {
            switch (this.model.key(name)) {
            case 'choose':
                this.write();
                break;
            case 'cancel':
                this.cancel();
                break;
            case 'step':
                this.render();
                break;
            default:
                break;
            }
        }

        render() {
            const year = this.model.year();
            const month = this.model.month();
            this.title.textContent = `${engine.monthName(month)} ${year}`;
            const current = this.model.currentCell();
            this.cells.forEach((cell, i) => {
                const n = i + 1;
                const dayOfCell = this.model.dayOfCell(n);
                const day = dayOfCell !== 0;
                cell.textContent = day ? String(dayOfCell) : '';
                // Each day is named by its date.
                if (day)
                    cell.setAttribute('aria-label', engine.formatDate(engine.makeDate(year, month, dayOfCell)));
                else
                    cell.removeAttribute('aria-label');
                cell.classList.toggle('day', day);
                cell.classList.toggle('current', n === current);
                if (n === current)
                    cell.setAttribute('aria-selected', 'true');
                else
                    cell.removeAttribute('aria-selected');
            });
            this.grid.setAttribute('aria-activedescendant', this.cells[current - 1].id);
        }

        // The popup's own pixel under the pointer: its padding box holds the window's pixels,
        // scaled as the whole popup is.
        pointAt(event) {
            const box = this.root.getBoundingClientRect();
            const scale = box.width / this.width;
            return {
                x: Math.floor((event.clientX - box.left - this.root.clientLeft) / scale),
                y: Math.floor((event.clientY - box.top - this.root.clientTop) / scale),
            };
        }

        // A press acts as the window's: the buttons under the point step in their order or
        // close, and a press on a day makes it current; while the button is held the current
        // day follows the pointer, and the release writes it.
        pointerDown(event) {
            event.preventDefault();
            this.grid.focus();
            const at = this.pointAt(event);
            switch (this.model.press(at.x, at.y)) {
            case 'stepped':
                this.render();
                break;
            case 'cancel':
                this.cancel();
                break;
            case 'day':
                this.tracking = true;
                this.root.setPointerCapture(event.pointerId);
                this.render();
                break;
            default:
                break;
            }
        }

        pointerMove(event) {
            if (!this.tracking)
                return;
            const at = this.pointAt(event);
            const cell = engine.calendarCellAt(at.x, at.y);
            if (cell !== this.model.currentCell() && this.model.pick(cell))
                this.render();
        }

        pointerUp() {
            if (this.tracking)
                this.write();
        }
    }

    const dateFields = ['CycleEdit', 'TIS', 'TIG'].map((id) => new DateField($(id)));
    // The release of a press on a date field comes to it wherever the pointer is by then.
    document.addEventListener('mouseup', (event) => {
        const field = pressedField;
        pressedField = null;
        if (field)
            field.release(event);
    }, true);

    // A text into its field, a date field's own record of it included.
    function setFieldText(id, text) {
        const field = dateFields.find((f) => f.input.id === id);
        if (field)
            field.setText(text);
        else
            $(id).value = text;
    }

    let pending = false;
    // The Compute button and the menu's Compute.
    function compute() {
        if (engine)
            computeClick();
        else
            pending = true;
    }
    $('Compute').addEventListener('click', compute);

    // The menu bar. The focus in it stands for the window's menu mode: the control that had
    // the focus before gets it back when a command runs or Escape leaves the bar, and a date
    // field treats the bar as it treats another window. A command of Contents is a link to the
    // help pages, opened in a window of their own.
    const menuTitles = [$('Controls1'), $('Help1')];
    const menuOf = (title) => $(title.getAttribute('aria-controls'));
    const itemsOf = (menu) => [...menu.querySelectorAll('[role=menuitem]')];
    const commands = { Compute1: compute, ReviewSheet1: reviewSheet, About1: showAbout };
    let openTitle = null;
    let focusBeforeMenu = null;

    function focusTitle(title) {
        for (const other of menuTitles)
            other.tabIndex = other === title ? 0 : -1;
        title.focus();
    }

    function closeMenu() {
        if (!openTitle)
            return;
        menuOf(openTitle).hidden = true;
        openTitle.setAttribute('aria-expanded', 'false');
        openTitle = null;
    }

    // Opens a title's menu with the focus on its first or last item, or on the title.
    function openMenu(title, at = 'first') {
        if (openTitle !== title)
            closeMenu();
        const menu = menuOf(title);
        menu.hidden = false;
        title.setAttribute('aria-expanded', 'true');
        openTitle = title;
        focusTitle(title);
        const items = itemsOf(menu);
        if (at !== 'title')
            items[at === 'last' ? items.length - 1 : 0].focus();
    }

    function leaveMenu() {
        closeMenu();
        const to = focusBeforeMenu && focusBeforeMenu.isConnected ? focusBeforeMenu : $('Compute');
        focusBeforeMenu = null;
        to.focus();
    }

    function runItem(item) {
        // A dimmed item does nothing, and its menu stays open.
        if (item.getAttribute('aria-disabled') === 'true')
            return;
        leaveMenu();
        const command = commands[item.id];
        if (command)
            command();
    }

    menuBar.addEventListener('focusin', (event) => {
        const from = event.relatedTarget;
        if (from instanceof Element && !menuBar.contains(from) && !from.closest('dialog'))
            focusBeforeMenu = from;
    });
    // The focus going elsewhere closes the menu; a date field then checks its text, as for any
    // focus that leaves it.
    menuBar.addEventListener('focusout', (event) => {
        const to = event.relatedTarget;
        if (menuBar.contains(to))
            return;
        closeMenu();
        if (!document.hasFocus() || (to instanceof Element && to.closest('dialog')))
            return;
        const field = dateFields.find((f) => f.input === focusBeforeMenu);
        focusBeforeMenu = null;
        if (field) {
            field.leftForAnotherWindow = false;
            if (to !== field.input)
                field.check();
        }
    });
    // The pointer leaves the focus where it is until a title or an item is chosen.
    menuBar.addEventListener('mousedown', (event) => event.preventDefault());
    menuBar.addEventListener('click', (event) => {
        const item = event.target.closest('[role=menuitem]');
        if (!item)
            return;
        if (menuTitles.includes(item)) {
            if (openTitle === item)
                leaveMenu();
            else
                openMenu(item, 'title');
        } else {
            runItem(item); // Contents goes on to open its link
        }
    });
    menuBar.addEventListener('mouseover', (event) => {
        const item = event.target.closest('[role=menuitem]');
        if (!item || !openTitle)
            return;
        if (menuTitles.includes(item)) {
            if (item !== openTitle)
                openMenu(item, 'title');
        } else {
            item.focus();
        }
    });

    menuBar.addEventListener('keydown', (event) => {
        if (event.altKey || event.ctrlKey || event.metaKey)
            return;
        const item = event.target.closest('[role=menuitem]');
        if (!item)
            return;
        const onTitle = menuTitles.includes(item);
        const title = onTitle ? item : $(item.closest('[role=menu]').getAttribute('aria-labelledby'));
        const items = itemsOf(menuOf(title));
        const step = (list, from, by) => list[(list.indexOf(from) + by + list.length) % list.length];
        switch (event.key) {
        case 'ArrowLeft':
        case 'ArrowRight': {
            const next = step(menuTitles, title, event.key === 'ArrowRight' ? 1 : -1);
            if (openTitle)
                openMenu(next);
            else
                focusTitle(next);
            break;
        }
        case 'ArrowDown':
        case 'ArrowUp':
            if (onTitle)
                openMenu(title, event.key === 'ArrowDown' ? 'first' : 'last');
            else
                step(items, item, event.key === 'ArrowDown' ? 1 : -1).focus();
            break;
        case 'Home':
        case 'End':
            if (onTitle)
                focusTitle(menuTitles[event.key === 'Home' ? 0 : menuTitles.length - 1]);
            else
                items[event.key === 'Home' ? 0 : items.length - 1].focus();
            break;
        case 'Enter':
        case ' ':
            if (onTitle)
                openMenu(title);
            else
                item.click();
            break;
        case 'Escape':
            if (onTitle)
                leaveMenu();
            else {
                closeMenu();
                focusTitle(title);
            }
            break;
        case 'Tab':
            closeMenu();
            return;
        default: {
            // A letter: on the bar the title it underlines, in a menu the item that it
            // underlines, which runs, or else the next item that begins with it.
            const letter = event.key.length === 1 ? event.key.toLowerCase() : '';
            const begins = (element) => element.textContent.trim().toLowerCase().startsWith(letter);
            const underlines = (element) => element.querySelector('u')?.textContent.toLowerCase() === letter;
            if (!letter)
                return;
            if (onTitle) {
                const match = menuTitles.find(begins);
                if (match)
                    openMenu(match);
            } else if (items.some(underlines)) {
                items.find(underlines).click();
            } else {
                const after = [...items.slice(items.indexOf(item) + 1), ...items.slice(0, items.indexOf(item) + 1)];
                const match = after.find(begins);
                if (match)
                    match.focus();
            }
            break;
        }
        }
        event.preventDefault();
    });

    // Alt with a title's underlined letter opens its menu from anywhere in the window, but not
    // while a modal box or a calendar popup has the keyboard.
    document.addEventListener('keydown', (event) => {
        if (!event.altKey || event.ctrlKey || event.metaKey || event.shiftKey || modalOpen()
            || (document.activeElement && document.activeElement.closest('.calpop')))
            return;
        const title = menuTitles.find((t) => {
            const letter = t.getAttribute('aria-keyshortcuts').slice(-1);
            return event.code === `Key${letter}` || event.key.toUpperCase() === letter;
        });
        if (!title)
            return;
        event.preventDefault();
        openMenu(title);
    });

    function fillFromLink() {
        let any = false;
        for (const [name, id] of Object.entries(optionFields)) {
            const value = params.get(name);
            if (value !== undefined) {
                setFieldText(id, value);
                any = true;
            }
        }
        const ratings = params.get('ratings');
        if (ratings !== undefined && /^[0-5]{10}$/.test(ratings)) {
            rowLetters.forEach((letter, i) => {
                const digit = ratings[i];
                for (const button of document.querySelectorAll(`input[name="${letter}"]`))
                    button.checked = digit !== '0' && button.value === digit;
            });
            any = true;
        }
        return any;
    }

    // The engine module. Over http its WebAssembly (tallix-engine.wasm) compiles while it
    // downloads; a page opened as a file can fetch no file beside it, and loads the same bytes
    // from a script instead, which no other page downloads.
    function loadEngine() {
        if (location.protocol !== 'file:')
            return createTallixEngine();
        return new Promise((resolve, reject) => {
            const script = document.createElement('script');
            script.src = 'tallix-engine-wasm.js';
            script.addEventListener('load', () => resolve(createTallixEngine({ wasmBinary: window.tallixEngineWasm })));
            script.addEventListener('error', () => reject(new Error('tallix-engine-wasm.js cannot be loaded')));
            document.head.append(script);
        });
    }

    // Served over http, once it is ready, so that the first screen shares the network with
    // nothing: the page names its app manifest, which makes it installable, and keeps every
    // file of the site for offline use (sw.js). A page opened as a file can read no manifest,
    // has no worker and needs neither.
    function keepOffline() {
        if (location.protocol === 'file:')
            return;
        const manifest = document.createElement('link');
        manifest.rel = 'manifest';
        manifest.href = 'manifest.webmanifest';
        document.head.append(manifest);
        if ('serviceWorker' in navigator)
            navigator.serviceWorker.register('sw.js').catch(() => {});
    }

    loadEngine().then((module) => {
        engine = wrapEngine(module);
        engine.setDelimiter(delimiter);
        for (const field of dateFields)
            field.parts = engine.newField();
        // The results' captions as the engine writes them, each before its figure.
        for (const { id, caption } of engine.results())
            $(id).previousElementSibling.textContent = caption;
        // The window's defaults as the engine has them, the dates with the separator in force.
        engine.defaultTexts().split('\t').forEach((text, i) => setFieldText(textFields[i], engine.unescape(text)));
        if (fillFromLink() || pending)
            computeClick();
        document.documentElement.dataset.engine = 'ready';
        performance.mark('tallix-ready');
        keepOffline();
    }, (error) => {
        document.documentElement.dataset.engine = 'failed';
        showError(String(error && error.message ? error.message : error));
    });
})();
